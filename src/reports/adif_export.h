#pragma once
// The ADIF export of the whole log (NAME.ADI), asked for by the command ADIF, and the same
// export with the contest's exchange in ADIF 3 fields, asked for by ADIF3.

// The records' call, date, time, band, frequency, mode, reports and grid square.
void ExportAdif();
// The same fields first and in their order, then the contest, both exchanges (and on 2 m
// the serials), the own locator, call and operator and the power answered in DRUKUJLOG; the
// header names the ADIF version, the program and the time of the export.
void ExportAdifWithExchange();

#pragma once
// The ADIF export of the whole log (NAME.ADI), asked for by the command ADIF.

void ExportAdif();

#pragma once
// The QSO entry loop: walks the fields of the current log line through the field editors
// and acts on their results, until the operator quits.

enum class EntryState { CallField, ReportSentField, ReportReceivedField, ExchangeField };

[[noreturn]] void RunEntryLoop();

// The new line takes the band and the mode of the radio, when one is followed, and then the
// band, the mode and the reports in force (FillNewLine).
void PrepareNewLine();

#pragma once
// The QSO entry loop: walks the fields of the current log line through the field editors
// and acts on their results, until the operator quits.

enum class EntryState { CallField, ReportSentField, ReportReceivedField, ExchangeField };

[[noreturn]] void RunEntryLoop();

// The new line takes the band, the mode and the reports in force (the radio's, when one is
// followed), and its fixed columns are drawn on the cursor's row of the log window.
void PrepareNewLine();
void DrawFixedColumns();

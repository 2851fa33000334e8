// Temporary stand-in for the log store while it is being written; removed when it lands.
#include "core/log_table.h"

void ResetLogTable() { logTable = LogTable{}; }

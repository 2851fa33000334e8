#include "reports/adif_export.h"

// The export comes with the reports work; until then ADIF writes nothing.
void ExportAdif() {}

// The configuration files come with their own work; until then Ctrl-S and Ctrl-L do nothing.
#include "reports/program_config.h"

void SaveConfig() {}
void LoadConfig() {}

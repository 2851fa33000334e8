#pragma once
// The keyer configuration files (.SET): Ctrl-S saves the settings in force, Ctrl-L loads a
// chosen file.

void SaveConfig();
void LoadConfig();

#pragma once
// Where the installation puts the program's sample files (the county file POWIATY.DAT and
// the console keymap): the data directory of the install prefix the program was built for.

#include <string_view>

std::string_view InstalledDataDirectory();

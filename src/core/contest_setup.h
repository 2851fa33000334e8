#pragma once
// A new contest: the check of its name and the set-up of its parameter file.

#include <string_view>

// A contest or configuration name: not empty, and none of its first 12 characters a blank
// or one of ( ) * + , . / : ; < = > ? [ \ ].
bool IsValidFileName(std::string_view name);
// Sets up a contest that has no parameter file and writes the file, or ends the program.
void ContestSetup();

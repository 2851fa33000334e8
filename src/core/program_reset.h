#pragma once
// Puts every subsystem's state back to its start values, so a test can run the program anew.

void ResetProgram();

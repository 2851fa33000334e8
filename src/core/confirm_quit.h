#pragma once
// The quit confirmation, the only regular way out of the program, and the shutdown behind it.

// Asks " ZAKONCZ "; returns only when the operator declines, otherwise ends the program.
void ConfirmQuit();
// Restores the machine, writes the parameter file and the whole log, and ends with code 0.
[[noreturn]] void ShutDown();
// From now on a termination signal writes the parameter file and the log as the shutdown
// does. Called once the contest's files have been read.
void SaveFilesOnSignal();

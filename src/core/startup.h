#pragma once
// The program itself: start-up, the entry loop and shutdown, on the installed services.
// Called by main once the PC services are in place; it never returns: the program ends
// through the quit confirmation or a stop.

void RunProgram();

#pragma once
// The program from start-up to the entry loop. Called by main once the PC services are in
// place; it never returns: the program ends through the quit confirmation or a stop.

void RunProgram();

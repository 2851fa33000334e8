#pragma once
// The program itself: start-up, the entry loop and shutdown, on the installed services.

void RunProgram();

/*
 * Defines the shared globals and resets two of them by assigning a freshly constructed object.
 */
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"

LogTable logTable;
ProgramState programState;
ContestParams contestParams;

void ResetProgramState() { programState = ProgramState{}; }
void ResetContestParams() { contestParams = ContestParams{}; }

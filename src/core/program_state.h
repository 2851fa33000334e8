#pragma once
// Program state shared by several subsystems: single global values with their start values.

#include <cstdint>

#include "shared/len_str.h"

struct ProgramState {
    LenStr<8> contestName;
    std::uint8_t currentBand = 1; // band code in force for the new line
    std::uint8_t currentMode = 1; // mode code in force for the new line
    bool dupeFlag = false;
    bool foundInDatabase = false;
    bool insertUsed = false;
    bool callRetyped = false;
    bool sendAfterFinish = false;
    bool fixedPrefix = false;  // "FIXSP"
    bool databaseUse = false;  // "DB"
    bool partialCheck = false; // "SPR"
    bool insertMode = false;   // Alt-I; false is overwrite
    bool enterSends = false;   // "ENTER": Enter also sends F1, F10 or F3 on the new line
};

extern ProgramState programState;

// Start values of the shared state.
void ResetProgramState();

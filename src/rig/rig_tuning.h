#pragma once
// The program tunes the radio: the band and mode keys of the new line set the radio to the
// new band's last frequency in that mode (remembered for the run, from what the radio was on)
// and to the mode, CW, SSB (LSB below 10 MHz, USB above) or FM. Until the radio has carried
// the request out, the follow does not take older readings back to the new line.
//
// The first frequencies of a run, inside the contest's sub-bands:
//   80 m: CW 3 530 kHz, SSB 3 700 kHz      40 m: CW 7 020 kHz, SSB 7 100 kHz
//   2 m:  CW 144 050 kHz, SSB 144 300 kHz, FM 145 500 kHz

#include <cstdint>

#include "console/platform/rig.h"

// The frequency the radio goes to for a band and mode code (1-based), as remembered or at
// first the one above; 0 for FM outside 2 m or codes out of range.
std::int64_t TuningFrequencyHz(std::uint8_t band, std::uint8_t mode);
// The radio's mode for a mode code at a frequency: SSB is LSB below 10 MHz, USB above.
platform::RigTuneMode TuningMode(std::uint8_t mode, std::int64_t frequencyHz);

// A reading of the radio: where it is on a contest band in a mode of the log, that is the
// band's frequency for the mode from now on.
void RememberRigFrequency(const platform::RigReading& reading);

// With a radio that answers: asks it to go to the band and mode in force for the new line.
// Without one the keys keep their effect without rig control.
void TuneRigToNewLine();

// With a radio that answers: asks it to go to a frequency in a mode code (the band map's
// Enter); the follow waits for it as for the band and mode keys. Nothing without one.
void TuneRigTo(std::int64_t frequencyHz, std::uint8_t mode);

// Whether a reading is older than the last tuning request: the follow leaves it alone.
bool BeforeTuning(const platform::RigReading& reading);

void ResetRigTuning();

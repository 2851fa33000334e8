/*
 * Keeps the last frequency the radio reported for each band and mode, and turns a band and mode
 * into a tuning request. Readings come in through RememberRigFrequency, requests go out through
 * the two Tune functions, and both sides share one table and one request counter. A reading whose
 * count lags behind that counter is not remembered, so an old position cannot overwrite the table.
 */
#include "rig/rig_tuning.h"

#include "console/platform/services.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "rig/rig_bands.h"

namespace {

constexpr std::int64_t SidebandEdgeHz = 10'000'000;
constexpr std::uint8_t FmMode = 3;
constexpr std::uint8_t TwoMetres = 3;

// Indexed [band][mode], 1-based as the codes are; 0 where the band has no such mode.
constexpr std::int64_t FirstFrequenciesHz[BandCount + 1][ModeCount + 1] = {
    {0, 0, 0, 0},
    {0, 3'700'000, 3'530'000, 0},
    {0, 7'100'000, 7'020'000, 0},
    {0, 144'300'000, 144'050'000, 145'500'000},
};

struct RigTuningState {
    std::int64_t lastHz[BandCount + 1][ModeCount + 1] = {};
    std::uint32_t tunesAsked = 0; // tuning requests made in this run
};

RigTuningState rigTuning;

// Guards the indexing of both tables: band 0, which a frequency outside the bands gives, is
// refused here.
bool ValidCodes(std::uint8_t band, std::uint8_t mode) {
    return band >= 1 && band <= BandCount && mode >= 1 && mode <= ModeCount &&
           (mode != FmMode || band == TwoMetres);
}

} // namespace

std::int64_t TuningFrequencyHz(std::uint8_t band, std::uint8_t mode) {
    if (!ValidCodes(band, mode)) {
        return 0;
    }
    // Zero can stand for "nothing remembered", as 0 Hz lies on no band and so is never stored.
    const std::int64_t remembered = rigTuning.lastHz[band][mode];
    return remembered != 0 ? remembered : FirstFrequenciesHz[band][mode];
}

platform::RigTuneMode TuningMode(std::uint8_t mode, std::int64_t frequencyHz) {
    switch (mode) {
    case 2:
        return platform::RigTuneMode::Cw;
    case FmMode:
        return platform::RigTuneMode::Fm;
    default:
        return frequencyHz < SidebandEdgeHz ? platform::RigTuneMode::Lsb
                                            : platform::RigTuneMode::Usb;
    }
}

void RememberRigFrequency(const platform::RigReading& reading) {
    if (!reading.answering || BeforeTuning(reading)) {
        return;
    }
    const std::uint8_t band = BandOfFrequency(reading.frequencyHz);
    const std::uint8_t mode = ModeOfRig(reading.mode);
    // AM shares mode code 1 with SSB, so storing it would replace the SSB frequency.
    if (ValidCodes(band, mode) && reading.mode != platform::RigMode::Am) {
        rigTuning.lastHz[band][mode] = reading.frequencyHz;
    }
}

void TuneRigToNewLine() {
    if (!platform::RigFollowed() || !platform::services.rig->Latest().answering) {
        return;
    }
    const std::uint8_t band = programState.currentBand;
    const std::uint8_t mode = programState.currentMode;
    const std::int64_t frequencyHz = TuningFrequencyHz(band, mode);
    if (frequencyHz == 0) {
        return;
    }
    // Raised only when Tune surely follows; a count without a request would make later readings
    // look old.
    ++rigTuning.tunesAsked;
    platform::services.rig->Tune(frequencyHz, TuningMode(mode, frequencyHz));
}

void TuneRigTo(std::int64_t frequencyHz, std::uint8_t mode) {
    if (!platform::RigFollowed() || !platform::services.rig->Latest().answering ||
        frequencyHz <= 0 || mode < 1 || mode > ModeCount) {
        return;
    }
    ++rigTuning.tunesAsked;
    platform::services.rig->Tune(frequencyHz, TuningMode(mode, frequencyHz));
}

bool BeforeTuning(const platform::RigReading& reading) {
    // The signed difference survives wrap-around: 0 asked and 4294967295 done gives -1, still
    // older; 3 and 3 gives 0, current.
    return static_cast<std::int32_t>(reading.tunesDone - rigTuning.tunesAsked) < 0;
}

void ResetRigTuning() { rigTuning = RigTuningState{}; }

#include "rig/rig_follow.h"

#include <cstdio>

#include "console/platform/rig.h"
#include "console/platform/services.h"
#include "console/platform/text_output.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "editor/log_page.h"
#include "rig/rig_bands.h"
#include "rig/rig_tuning.h"
#include "scoring/statistics.h"

namespace {

struct RigFollowState {
    platform::RigReading shown; // the reading the strip shows
    bool drawn = false;         // the strip has been drawn once
    std::uint8_t said = 0;      // the refusals told on the message line
};

RigFollowState rigFollow;

constexpr int StripColumn = 62;
constexpr int StripRow = 25;
constexpr int StripWidth = 19;
constexpr int StripBackground = 3;
constexpr int StripColor = 15;
constexpr int WarningColor = 4;
// The longest the call's acceptance waits for a reading of the radio as it is then: one poll
// and the reading itself.
constexpr int FreshReadingMillis = 400;

bool TwoMetreContest() { return programState.currentBand == 3; }

// A band the contest has: 80 m and 40 m in an HF contest, 2 m in a 2 m one.
bool ContestHasBand(std::uint8_t band) {
    return TwoMetreContest() ? band == 3 : band == 1 || band == 2;
}

const char* ModeText(platform::RigMode mode) {
    switch (mode) {
    case platform::RigMode::Cw:
        return "CW";
    case platform::RigMode::Ssb:
        return "SSB";
    case platform::RigMode::Fm:
        return "FM";
    case platform::RigMode::Am:
        return "AM";
    default:
        return "";
    }
}

// The band and mode of the new line as the band and mode keys would set them; true when
// either changed. A frequency outside the contest's bands changes nothing, its mode included
// (the radio is then elsewhere, say tuned just below a band edge); FM is a mode of 2 m only.
bool ApplyToNewLine(const platform::RigReading& reading) {
    const std::uint8_t band = BandOfFrequency(reading.frequencyHz);
    if (!reading.answering || band == 0 || !ContestHasBand(band) || BeforeTuning(reading)) {
        return false;
    }
    bool changed = false;
    if (band != programState.currentBand) {
        programState.currentBand = band;
        changed = true;
    }
    const std::uint8_t mode = ModeOfRig(reading.mode);
    if (mode != 0 && (mode != 3 || programState.currentBand == 3) &&
        mode != programState.currentMode) {
        programState.currentMode = mode;
        changed = true;
    }
    return changed;
}

// What the operator is told, once, of a control the radio refused, with the way out.
struct RefusalText {
    std::uint8_t refusal;
    const char* text;
};
constexpr RefusalText RefusalTexts[] = {
    {platform::rig_refusal::Ptt, "Radio odmawia PTT: rigctld -P RIG lub --ptt none (VOX)"},
    {platform::rig_refusal::StopMorse, "Radio nie zatrzymuje swojego klucza CW (Esc nie dziala)"},
    {platform::rig_refusal::KeyerSpeed, "Radio nie ustawia szybkosci CW: nadaje swoja"},
};

void SayNewRefusals(std::uint8_t refusals) {
    for (const RefusalText& refusal : RefusalTexts) {
        if ((refusals & refusal.refusal) != 0 && (rigFollow.said & refusal.refusal) == 0) {
            rigFollow.said = static_cast<std::uint8_t>(rigFollow.said | refusal.refusal);
            ShowMessageLine(refusal.text, 60);
        }
    }
}

} // namespace

void FollowRig(bool inCallField) {
    platform::RigReading reading;
    if (!platform::RigFollowed() || !platform::services.rig->TakeChange(reading)) {
        return;
    }
    RememberRigFrequency(reading);
    // Only the call field of the new line follows at once, as only there the band and mode
    // keys work: a saved line being corrected keeps its band, and a line whose call was taken
    // keeps the band it is scored on. Either way the next new line starts on the radio's band.
    if (inCallField && logTable.current == logTable.newIndex && ApplyToNewLine(reading)) {
        // The statistics show the mode in force and, on 80 m, the county sent.
        RefreshStatistics(logTable.newIndex, 1);
        // The line being typed shows its band, mode and reports at once; the editor puts the
        // cursor back where it was.
        FillNewLine();
        DrawFixedColumns();
    }
    rigFollow.shown = reading;
    DrawRigStrip();
    SayNewRefusals(reading.refusals);
}

void FollowRigOnNewLine() {
    if (!platform::RigFollowed()) {
        return;
    }
    const platform::RigReading latest = platform::services.rig->Latest();
    if (ApplyToNewLine(latest)) {
        RefreshStatistics(logTable.newIndex, 1);
        SelectLogWindow();
    }
}

std::int64_t FollowRigForCall() {
    if (!platform::RigFollowed()) {
        return 0;
    }
    const platform::RigReading reading = platform::services.rig->FreshReading(FreshReadingMillis);
    RememberRigFrequency(reading);
    if (ApplyToNewLine(reading)) {
        RefreshStatistics(logTable.newIndex, 1);
        FillNewLine();
        DrawFixedColumns();
        SelectLogWindow();
    }
    rigFollow.shown = reading;
    DrawRigStrip();
    const bool onLineBand = reading.answering && !BeforeTuning(reading) &&
                            BandOfFrequency(reading.frequencyHz) == programState.currentBand;
    return onLineBand ? reading.frequencyHz : 0;
}

void DrawRigStrip() {
    if (!platform::RigFollowed()) {
        return;
    }
    if (!rigFollow.drawn) {
        rigFollow.shown = platform::services.rig->Latest();
        rigFollow.drawn = true;
    }
    const platform::WindowRect window = platform::CurrentWindow();
    const int x = platform::WhereX();
    const int y = platform::WhereY();
    const std::uint8_t attribute = platform::TextAttribute();

    const platform::RigReading& reading = rigFollow.shown;
    // Room for any reading the format can give; the strip shows its first StripWidth
    // characters.
    char text[64] = " RIG ?";
    bool warning = false;
    // A PTT or a keyer stop the radio refused stands in place of the unit, in the warning
    // colour, as long as the program runs: the operator may be calling unheard.
    const bool refused =
        (reading.refusals & (platform::rig_refusal::Ptt | platform::rig_refusal::StopMorse)) != 0;
    if (reading.answering) {
        const std::int64_t tenthsKhz = (reading.frequencyHz + 50) / 100;
        const char* unit = "kHz";
        const char* last = ModeText(reading.mode);
        if (refused) {
            unit = last;
            last = (reading.refusals & platform::rig_refusal::Ptt) != 0 ? "PTT" : "CW";
        }
        std::snprintf(text, sizeof text, "%8lld.%lld %s %s",
                      static_cast<long long>(tenthsKhz / 10),
                      static_cast<long long>(tenthsKhz % 10), unit, last);
        warning = refused || !ContestHasBand(BandOfFrequency(reading.frequencyHz));
    }
    platform::SetTextBackground(StripBackground);
    platform::SetTextColor(warning ? WarningColor : StripColor);
    platform::SetWindow(StripColumn, StripRow, StripColumn + StripWidth - 1, StripRow);
    platform::ClearWindow();
    platform::WriteText(std::string_view(text).substr(0, StripWidth));

    platform::SetWindowRect(window);
    platform::SetTextAttribute(attribute);
    platform::GoTo(x, y);
}

void ResetRigFollow() {
    rigFollow = RigFollowState{};
    ResetRigTuning();
}

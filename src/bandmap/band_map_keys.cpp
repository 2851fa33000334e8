/*
 * Moves stations between the map, the radio and the log line: PickEntry takes an entry to the
 * radio and the new line, StoreOwnSpot takes the edited call and the radio's frequency to the map.
 * Each sets result to Redraw only when it runs to its end; on an early return the caller's value
 * stands.
 */
#include "bandmap/band_map_keys.h"

#include "bandmap/band_map_file.h"
#include "bandmap/band_map_window.h"
#include "bandmap/spot_line.h"
#include "console/platform/rig.h"
#include "console/platform/services.h"
#include "console/platform/timer.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/log_page.h"
#include "keyer/keyer_display.h"
#include "rig/rig_bands.h"
#include "rig/rig_tuning.h"
#include "scoring/statistics.h"

void PickEntry(const BandMapEntry& entry, EditResult& result) {
    TuneRigTo(entry.frequencyHz, entry.mode);
    // The radio is tuned in any case, but a saved line must keep its contact, and a band outside
    // the contest must not enter the log.
    if (logTable.current != logTable.newIndex || !ContestHasBand(entry.band)) {
        return;
    }
    programState.currentBand = entry.band;
    programState.currentMode = entry.mode;
    {
        platform::HoldTicks hold(platform::tickLock);
        logTable.Current().call = entry.call;
    }
    FillNewLine();
    RefreshStatistics(logTable.newIndex, 1);
    result = EditResult::Redraw;
}

void StoreOwnSpot(EditResult& result) {
    const LenStr<14> call = logTable.Current().call;
    if (!IsSpotCall(call.View())) {
        ShowMessageLine("MAPA: brak znaku do zapamietania", 60);
        return;
    }
    platform::RigReading reading;
    if (platform::RigFollowed()) {
        reading = platform::services.rig->Latest();
    }
    // A silent radio ends as band 0 and so shares the message of a wrong frequency.
    const std::uint8_t band = reading.answering ? BandOfFrequency(reading.frequencyHz) : 0;
    if (band == 0 || !ContestHasBand(band)) {
        ShowMessageLine("MAPA: radio nie stoi na pasmie zawodow", 60);
        return;
    }
    std::uint8_t mode = ModeOfRig(reading.mode);
    // The radio's own mode counts unless it has no code here or is FM outside 2 m: FM on 3'700'000
    // Hz is stored as 1.
    if (mode == 0 || (mode == 3 && band != 3)) {
        mode = ModeOfFrequency(reading.frequencyHz);
    }
    const std::int64_t now = BandMapNowSeconds();
    AddToBandMap(call.View(), reading.frequencyHz, mode, now, SpotSource::Own);
    SaveBandMapFile(now, true);
    // Only the new line is emptied for the next call; a saved line's call belongs to its contact.
    if (logTable.current == logTable.newIndex) {
        platform::HoldTicks hold(platform::tickLock);
        logTable.Current().call.Clear();
    }
    DrawBandMap();
    result = EditResult::Redraw;
}

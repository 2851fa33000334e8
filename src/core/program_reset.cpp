/*
 * Puts the program's global state back to its start values within one process by calling the
 * subsystems' own resets in turn. Nothing is kept here, so a subsystem that gains global state
 * needs its reset reached from this list, or a second run begins with values left by the first.
 */
#include "core/program_reset.h"

#include "antenna/antenna_line.h"
#include "bandmap/band_map.h"
#include "bandmap/band_map_events.h"
#include "bandmap/band_map_file.h"
#include "bandmap/band_map_window.h"
#include "bandmap/cluster_feed.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "keyer/cw_buffers.h"
#include "console/message_line.h"
#include "keyer/keyer_display.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "reports/cabrillo.h"
#include "rig/rig_follow.h"
#include "reports/kept_keyer_settings.h"
#include "scoring/call_database.h"
#include "scoring/locator.h"
#include "scoring/master_calls.h"
#include "scoring/multiplier_mark.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"
#include "voice/voice_keyer.h"

void ResetProgram() {
    ResetProgramState();
    ResetContestParams();
    // Also resets the line corrections, the repair notice and the contact frequencies. The records
    // are freed only while platform::services.memory is set; otherwise their pointers are just
    // dropped.
    ResetLogTable();
    ResetFieldEditors();
    ResetMorseEngine();
    ResetKeyingDriver();
    ResetMessageLine();
    ResetCwBuffers();
    ResetLocatorState();
    ResetMultipliers();
    ResetStatistics();
    ResetMultiplierMark();
    ResetMasterCalls();
    ResetKeptKeyerSettings();
    ResetCallDatabase();
    ResetRigFollow();
    ResetCabrillo();
    voice::ResetVoiceKeyer();
    ResetBandMap();
    ResetBandMapFile();
    ResetBandMapWindow();
    ResetBandMapEvents();
    ResetClusterFeed();
    ResetAntennaLine();
}

/*
 * Lists one band's map entries in a fixed rectangle of the screen and runs the key loop that walks
 * them. Each draw starts afresh: it settles the band, gathers the indexes of its entries, centres
 * the rows on one of them, writes title and rows, then gives the caller back its window, cursor
 * and attribute. The flags and the selection live in one shared record, which the draw reads and
 * the key loop changes. The selection is an index of the map's table, so each step first finds its
 * place in the band's list.
 */
#include "bandmap/band_map_window.h"

#include <cstdio>

#include "bandmap/band_map.h"
#include "bandmap/band_map_events.h"
#include "bandmap/band_map_keys.h"
#include "console/cells.h"
#include "console/keys.h"
#include "platform/rig/rig.h"
#include "platform/process/services.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/log_page.h"
#include "rig/rig_bands.h"
#include "rig/rig_follow.h"
#include "rig/rig_tuning.h"
#include "scoring/statistics.h"

namespace {

constexpr int Left = 62, Top = 2, Right = 80, Bottom = 23;
constexpr int Width = Right - Left + 1;
// Both corners belong to the window: it is 80 - 62 + 1 = 19 columns wide, and the rows 3 to 23
// leave 21 for entries.
constexpr int EntryRows = Bottom - Top; // below the title row
constexpr std::uint8_t Cyan = 3, Blue = 1, Red = 4;
constexpr std::uint8_t White = 15, Yellow = 14, DarkGrey = 8;

struct BandMapWindowState {
    bool shown = false;
    bool walking = false; // the operator walks the entries
    // -1 when there is nothing to select. It counts in the whole table, not in the rows of the
    // band shown.
    int selected = -1;    // the entry walked to (an index of bandMap.entries)
};

BandMapWindowState window;

// The radio's frequency when it answers, 0 otherwise.
std::int64_t RadioHz() {
    if (!platform::RigFollowed()) {
        return 0;
    }
    const platform::RigReading reading = platform::services.rig->Latest();
    // A radio that is followed but silent counts as none, even if its last reading holds a
    // frequency.
    return reading.answering ? reading.frequencyHz : 0;
}

std::uint8_t Attribute(std::uint8_t color, std::uint8_t background) {
    // The background goes into the high four bits: yellow (14) on blue (1) gives 1 * 16 + 14 = 30.
    return static_cast<std::uint8_t>(background << 4 | color);
}

std::uint8_t TextColorOf(SpotStatus status) {
    switch (status) {
    case SpotStatus::Worked:
        return DarkGrey;
    case SpotStatus::NewMultiplier:
        return Yellow;
    default:
        return White;
    }
}

// The entries of a band as indexes of the table, in frequency order.
int EntriesOfBand(std::uint8_t band, std::uint16_t* indexes) {
    // Nothing is sorted here: the order is the one the table holds. The caller's array needs room
    // for BandMapCapacity indexes, as the whole table may be of one band.
    int n = 0;
    for (int i = 0; i < bandMap.count; ++i) {
        if (bandMap.entries[i].band == band) {
            indexes[n++] = static_cast<std::uint16_t>(i);
        }
    }
    return n;
}

// Turns an index of the table into a place in the band's list. An entry of another band, or -1 for
// no entry, gives -1.
int PositionOf(const std::uint16_t* indexes, int n, int entry) {
    for (int k = 0; k < n; ++k) {
        if (indexes[k] == entry) {
            return k;
        }
    }
    return -1;
}

// "  3512.0 SP1XYZ   12": the frequency (whole kHz on 2 m), the call cut to 8, the age.
void FormatRow(const BandMapEntry& entry, std::int64_t nowSeconds, char* text, std::size_t size) {
    std::int64_t minutes = (nowSeconds - entry.heardSeconds) / 60;
    // The age has two columns, so it stops at 99; a clock set back would make it negative, and it
    // is shown as 0.
    minutes = minutes < 0 ? 0 : minutes > 99 ? 99 : minutes;
    // Half a unit is added before the division, so the tenth is rounded: 3512049 Hz gives 35120
    // (3512.0), 3512050 Hz gives 35121 (3512.1).
    const std::int64_t tenthsKhz = (entry.frequencyHz + 50) / 100;
    char frequency[40];
    if (entry.band == 3) {
        std::snprintf(frequency, sizeof frequency, "%7lld", static_cast<long long>((entry.frequencyHz + 500) / 1000));
    } else {
        std::snprintf(frequency, sizeof frequency, "%5lld.%lld", static_cast<long long>(tenthsKhz / 10),
                      static_cast<long long>(tenthsKhz % 10));
    }
    const std::string_view call = entry.call.View().substr(0, 8);
    // The columns add up to the window's width: 7 + 1 + 8 + 1 + 2 = 19. A wider field here would
    // push the age out of the row.
    std::snprintf(text, size, "%7.7s %-8.*s %2lld", frequency, static_cast<int>(call.size()), call.data(),
                  static_cast<long long>(minutes));
}

void DrawTitle(std::uint8_t band, int entries) {
    platform::SetWindow(Left, Top, Right, Top);
    char title[64];
    const char* bandText = band == 1 ? "80 m" : band == 2 ? "40 m" : band == 3 ? "2 m" : "-";
    // The empty text padded to Width adds 19 blanks, so the cut below has a full row to take and
    // the title's background reaches the edge.
    std::snprintf(title, sizeof title, " MAPA %-4s %4d%*s", bandText, entries, Width, "");
    WriteTextAt(1, 1, std::string_view(title).substr(0, Width), Attribute(Yellow, Blue));
}

void DrawEntries(const std::uint16_t* indexes, int n, int anchor, int nearest) {
    const std::int64_t now = BandMapNowSeconds();
    // The anchor is put in the middle, 10 rows down, then the start is held inside the list: with
    // 50 entries and the anchor at 45, 35 becomes 29 and the last row shows entry 49. The test for
    // a negative start must come last, because a list shorter than 21 makes n - EntryRows
    // negative.
    int first = anchor - EntryRows / 2;
    if (first > n - EntryRows) {
        first = n - EntryRows;
    }
    if (first < 0) {
        first = 0;
    }
    for (int row = 0; row < EntryRows; ++row) {
        const int k = first + row;
        std::uint8_t background = Cyan;
        std::uint8_t color = White;
        char text[40] = "";
        // Rows past the end of the list are still written, blank on cyan, which wipes what an
        // earlier, longer list left there.
        if (k < n) {
            const int entry = indexes[k];
            FormatRow(bandMap.entries[entry], now, text, sizeof text);
            color = TextColorOf(bandMap.entries[entry].status);
            // Red is tested first, so an entry that is both walked to and nearest the radio shows
            // as walked to.
            background = window.walking && entry == window.selected ? Red
                         : entry == nearest                        ? Blue
                                                                   : Cyan;
        }
        // Straight into the cells, blanks to the edge: the last column is written without
        // the scroll that writing through the window would cause there.
        platform::SetWindow(Left, Top + 1 + row, Right, Top + 1 + row);
        char padded[48];
        std::snprintf(padded, sizeof padded, "%-*s", Width, text);
        WriteTextAt(1, 1, std::string_view(padded).substr(0, Width), Attribute(color, background));
    }
}

void RestoreOutput(const platform::WindowRect& rect, int x, int y, std::uint8_t attribute) {
    // The cursor position was read while this window was in force, so the window is set again
    // before the cursor goes back.
    platform::SetWindowRect(rect);
    platform::SetTextAttribute(attribute);
    platform::GoTo(x, y);
}

// One step of the walk; false when the map is to be left.
bool WalkKey(KeyCode key, EditResult& result) {
    std::uint16_t indexes[BandMapCapacity];
    // The list is built again for each key, since the events handled below can change the table
    // between two keys.
    const int n = EntriesOfBand(BandMapBand(), indexes);
    int at = PositionOf(indexes, n, window.selected);
    switch (key) {
    case KeyUp:
        // At the first entry, or with the selection not in this band (-1), the key does nothing;
        // Down is held at the last entry in the same way.
        if (at > 0) {
            window.selected = indexes[at - 1];
        }
        return true;
    case KeyDown:
        if (at >= 0 && at + 1 < n) {
            window.selected = indexes[at + 1];
        }
        return true;
    case KeyEnter:
        // Enter leaves the map even when there is no entry to pick; result then stays as it was.
        if (at >= 0) {
            PickEntry(bandMap.entries[window.selected], result);
        }
        return false;
    case ExtendedKey(scan::AltA):
        // This also clears the shown flag, so the closing draw in BandMapKey returns at once and
        // leaves the statistics in view.
        HideBandMap();
        return false;
    case KeyEsc:
    case KeyTab:
        return false;
    default:
        if (key == platform::MinuteEventKey) {
            // The loop draws the map again after every key: its ages advance.
            AgeBandMap(BandMapNowSeconds());
        } else if (IsBandMapEvent(key)) {
            HandleBandMapEvent(key, false);
        }
        // An entry gone from the map: the walk goes on from the one nearest the radio.
        if (window.selected >= bandMap.count) {
            window.selected = NearestEntry(BandMapBand(), RadioHz());
        }
        // Keys without a meaning here end up in this branch too: they are swallowed and the walk
        // goes on.
        return true;
    }
}

} // namespace

std::uint8_t BandMapBand() {
    const std::int64_t hz = RadioHz();
    const std::uint8_t band = BandOfFrequency(hz);
    // Band 0 stands for a frequency on none of the bands, so it is ruled out before the contest is
    // asked about it.
    return band != 0 && ContestHasBand(band) ? band : programState.currentBand;
}

bool BandMapShown() { return window.shown; }

void ShowBandMap() {
    window.shown = true;
    // The statistics use the same columns, so they are hidden before the map is drawn over them.
    SetStatisticsHidden(true);
    DrawBandMap();
}

void HideBandMap() {
    window.shown = false;
    window.walking = false;
    // The statistics are released before they are refreshed, and the refresh is wrapped in a save
    // and restore because the operator may be in the middle of the call field.
    SetStatisticsHidden(false);
    const platform::WindowRect rect = platform::CurrentWindow();
    const int x = platform::WhereX();
    const int y = platform::WhereY();
    const std::uint8_t attribute = platform::TextAttribute();
    RefreshStatistics(logTable.newIndex, 1);
    RestoreOutput(rect, x, y, attribute);
}

void DrawBandMap() {
    if (!window.shown) {
        return;
    }
    const platform::WindowRect rect = platform::CurrentWindow();
    const int x = platform::WhereX();
    const int y = platform::WhereY();
    const std::uint8_t attribute = platform::TextAttribute();

    const std::uint8_t band = BandMapBand();
    std::uint16_t indexes[BandMapCapacity];
    const int n = EntriesOfBand(band, indexes);
    const std::int64_t radioHz = RadioHz();
    // Without a radio no entry is marked as nearest, and outside a walk the list then starts at
    // its top, since the anchor falls back to 0.
    const int nearest = radioHz != 0 ? NearestEntry(band, radioHz) : -1;
    // During a walk the view follows the selection, so the rows scroll under the red mark;
    // otherwise it follows the radio.
    int anchor = window.walking ? PositionOf(indexes, n, window.selected) : PositionOf(indexes, n, nearest);
    if (anchor < 0) {
        anchor = 0;
    }
    DrawTitle(band, n);
    DrawEntries(indexes, n, anchor, nearest);

    RestoreOutput(rect, x, y, attribute);
}

// Holds the keyboard until a step of the walk says to leave. A hidden map is opened first, and it
// stays open afterwards unless Alt-A closed it.
void BandMapKey(EditResult& result) {
    if (!window.shown) {
        ShowBandMap();
    }
    window.walking = true;
    const std::int64_t radioHz = RadioHz();
    window.selected = NearestEntry(BandMapBand(), radioHz);
    // With no nearest entry the walk starts at the band's first one. On an empty band the
    // selection stays -1, and the loop still runs until a leaving key.
    if (window.selected < 0) {
        std::uint16_t indexes[BandMapCapacity];
        window.selected = EntriesOfBand(BandMapBand(), indexes) > 0 ? indexes[0] : -1;
    }
    for (;;) {
        // Drawn before each wait, so the effect of the last key, or of an event that arrived as
        // one, is on the screen while the next is awaited.
        DrawBandMap();
        const KeyCode key = ReadKeyCodeOrRigEvent();
        if (!WalkKey(key, result)) {
            break;
        }
    }
    // Cleared before the last draw, so that the red mark goes and the view returns to the radio.
    window.walking = false;
    DrawBandMap();
}

// Changes the state alone: the screen and the hidden statistics are left as they are.
void ResetBandMapWindow() { window = BandMapWindowState{}; }

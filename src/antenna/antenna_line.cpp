/*
 * Puts together the frame's bottom line on 2 m from the log line being edited and the rotator's
 * latest reading, and paints it only when it differs from the text painted last. CurrentBearing
 * feeds both the text and the Alt-R key, so the rotator is sent to the bearing that is worked out
 * for display. The last painted text is the only state kept between calls, and ResetAntennaLine
 * forgets it.
 */
#include "antenna/antenna_line.h"

#include <cstdio>

#include "console/platform/text_page.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "platform/net/rotator.h"
#include "scoring/locator.h"

namespace {

constexpr int LineRow = 20;
constexpr int FirstColumn = 25;
// The text ends in this column and grows to the left. Columns 25 to 60 give 36 cells; a text such
// as " 337 km  37° ANT  35° " takes 22.
constexpr int LastColumn = 60;
constexpr std::uint8_t FrameAttribute = 7; // light grey on black, as the frame
constexpr std::uint8_t TextAttribute = 11; // light cyan, as the header's labels
constexpr char Degree = '\xF8';
constexpr char DoubleLine = '\xCD';

struct AntennaLineState {
    LenStr<40> drawn;
    // Tells "nothing painted yet" from "painted as empty": only the second has a former text to
    // wipe out.
    bool everDrawn = false;
};

AntennaLineState antenna;

bool TwoMetres() { return programState.currentBand == 3; }

// The bearing of the current line's locator; false without one.
bool CurrentBearing(int& bearing, int& distanceKm) {
    if (!TwoMetres() || logTable.current < 1 || logTable.records[logTable.current] == nullptr) {
        return false;
    }
    const std::string_view locator = ExchangeLocator(logTable.Current().exchange.View());
    if (locator.empty()) {
        return false;
    }
    double lon = 0;
    double lat = 0;
    LocatorToLonLat(locator, lon, lat);
    // Mind the argument order: this call takes latitude and longitude point by point,
    // DistanceAzimuth below takes both latitudes and then both longitudes.
    bearing = GreatCircleBearing(ownLat, ownLon, lat, lon);
    // The distance as the scoring gives it; the azimuth it also leaves is not used here.
    const double keptAzimuth = lastAzimuth;
    distanceKm = DistanceAzimuth(ownLat, lat, ownLon, lon);
    // Put back because lastAzimuth is shared with the scoring, and drawing a line must not change
    // it.
    lastAzimuth = keptAzimuth;
    return true;
}

} // namespace

std::string_view ExchangeLocator(std::string_view exchange) {
    // Without this test the subtraction below would wrap round for a short exchange. With it,
    // "001JO91AB" gives "JO91AB", a view into the caller's own characters.
    if (exchange.size() < 6) {
        return {};
    }
    const std::string_view last = exchange.substr(exchange.size() - 6);
    return IsValidLocator(last) ? last : std::string_view{};
}

LenStr<40> AntennaLineText() {
    LenStr<40> text;
    if (!TwoMetres()) {
        return text;
    }
    char part[24];
    int bearing = 0;
    int distanceKm = 0;
    if (CurrentBearing(bearing, distanceKm)) {
        std::snprintf(part, sizeof part, " %d km %3d%c", distanceKm, bearing, Degree);
        text.Append(part);
    }
    if (platform::net::Rotator* rotator = platform::net::InstalledRotator()) {
        const platform::net::RotatorReading reading = rotator->Latest();
        if (reading.answering) {
            std::snprintf(part, sizeof part, " ANT %3d%c", reading.azimuthDegrees, Degree);
        } else {
            std::snprintf(part, sizeof part, " ANT ?");
        }
        text.Append(part);
    }
    if (!text.Empty()) {
        // The closing blank keeps the last sign apart from the frame's double line.
        text.Append(" ");
    }
    return text;
}

void DrawAntennaLine(bool force) {
    const LenStr<40> text = AntennaLineText();
    if (!force && antenna.everDrawn && text == antenna.drawn) {
        return;
    }
    // Holds with force too: until a first text has been painted there is nothing to wipe out.
    if (!antenna.everDrawn && text.Empty()) {
        return; // the frame is as it was drawn
    }
    antenna.drawn = text;
    antenna.everDrawn = true;
    // Straight into the page (1-based column and row to its 0-based cells): the frame's line
    // lies outside every output window the program writes through.
    const int rowStart = (LineRow - 1) * platform::ScreenColumns;
    // The whole stretch becomes frame again first, so a shorter text leaves no remains of a longer
    // one, and an empty text restores the frame.
    for (int column = FirstColumn; column <= LastColumn; ++column) {
        platform::SetPageCell(rowStart + column - 1, {static_cast<std::uint8_t>(DoubleLine), FrameAttribute});
    }
    // A text of 22 characters starts at 60 - 22 + 1 = 39, and its last character falls on column
    // 60.
    const int start = LastColumn - static_cast<int>(text.Length()) + 1;
    for (std::size_t i = 0; i < text.Length(); ++i) {
        platform::SetPageCell(rowStart + start + static_cast<int>(i) - 1,
                              {static_cast<std::uint8_t>(text.View()[i]), TextAttribute});
    }
}

void TurnAntennaKey() {
    platform::net::Rotator* rotator = platform::net::InstalledRotator();
    if (rotator == nullptr) {
        ShowMessageLine("ROTATOR: brak (opcja --rotctld)", 60);
        return;
    }
    int bearing = 0;
    int distanceKm = 0;
    // Also false on the other bands, where the operator gets this same message.
    if (!CurrentBearing(bearing, distanceKm)) {
        ShowMessageLine("ROTATOR: brak lokatora w linii", 60);
        return;
    }
    if (!rotator->Latest().answering) {
        ShowMessageLine("ROTATOR: nie odpowiada", 60);
        return;
    }
    rotator->TurnTo(bearing);
    char text[40];
    std::snprintf(text, sizeof text, "ROTATOR: obrot na %d%c", bearing, Degree);
    ShowMessageLine(text, 60);
}

void ResetAntennaLine() { antenna = AntennaLineState{}; }

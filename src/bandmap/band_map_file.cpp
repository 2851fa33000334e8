/*
 * Carries the band map over a restart as text lines of five fields. Loading sends each acceptable
 * line through AddToBandMap, so order, uniqueness and status are worked out anew instead of being
 * stored. Saving depends on bandMap.changes differing from the count remembered at the last read
 * or write. The contest name must be set first, and loading must come before the first save, which
 * would otherwise replace the old entries.
 */
#include "bandmap/band_map_file.h"

#include <cstdio>
#include <string_view>

#include "console/text_utils.h"
#include "bandmap/band_map.h"
#include "platform/files/files.h"
#include "platform/files/text_file.h"
#include "core/program_state.h"
#include "core/qso_record.h"

namespace {

struct BandMapFileState {
    std::uint32_t savedChanges = 0; // bandMap.changes when the file was written or read
    std::int64_t savedSeconds = 0;
};

BandMapFileState fileState;

// Cuts the first field off and moves the caller's view past the blank: "C 1767571200 K" gives "C"
// and leaves "1767571200 K". Without a blank the rest is the field and the line becomes empty; two
// blanks in a row give an empty field.
std::string_view NextField(std::string_view& line) {
    const std::size_t blank = line.find(' ');
    const std::string_view field = line.substr(0, blank);
    line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    return field;
}

void TakeLine(std::string_view line, std::int64_t nowSeconds) {
    const std::int64_t hz = DigitsValue(NextField(line), 12);
    const std::string_view call = NextField(line);
    const std::uint8_t mode = ModeCodeOf(NextField(line));
    const std::int64_t heard = DigitsValue(NextField(line), 12);
    const std::string_view source = NextField(line);
    // A line with text after the source is dropped, as is a time ahead of the clock, which would
    // outlive the age limit. Call and mode are left to AddToBandMap to refuse.
    if (hz <= 0 || heard < 0 || heard > nowSeconds || !line.empty() ||
        (source != "W" && source != "K")) {
        return;
    }
    // The same bound as in AgeBandMap, applied before adding so that an expired line cannot push
    // an entry out of a full map.
    if (heard < nowSeconds - static_cast<std::int64_t>(bandMap.ageMinutes) * 60) {
        return;
    }
    // The time heard stands in for the current time, so the entry's age runs on across the
    // restart.
    AddToBandMap(call, hz, mode, heard, source == "W" ? SpotSource::Own : SpotSource::Cluster);
}

} // namespace

LenStr<12> BandMapFileName() {
    // The ending takes four of the twelve characters, which leaves eight for the contest name.
    LenStr<12> name = programState.contestName;
    name.Append(".BMP");
    return name;
}

void LoadBandMapFile(std::int64_t nowSeconds) {
    const LenStr<12> name = BandMapFileName();
    if (platform::FileExists(name)) {
        platform::TextFile file;
        file.OpenRead(name);
        while (!file.Eof()) {
            char line[64];
            const std::size_t length = file.ReadLine(line, sizeof line);
            TakeLine(std::string_view(line, length), nowSeconds);
        }
        file.Close();
    }
    // Taken after the additions, which raised the count; otherwise the file just read would be due
    // for writing.
    fileState.savedChanges = bandMap.changes;
    fileState.savedSeconds = nowSeconds;
}

void SaveBandMapFile(std::int64_t nowSeconds, bool force) {
    if (bandMap.changes == fileState.savedChanges) {
        return;
    }
    // The remembered count stays as it is, so the change keeps waiting: after a save at 100, a
    // call at 105 returns and one at 110 writes.
    if (!force && nowSeconds - fileState.savedSeconds < ClusterSaveSeconds) {
        return;
    }
    platform::TextFile file;
    file.Create(BandMapFileName());
    for (int i = 0; i < bandMap.count; ++i) {
        const BandMapEntry& entry = bandMap.entries[i];
        // The longest line that reads back has 12 + 14 + 1 + 12 + 1 characters and four blanks, 44
        // in all.
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%lld %.*s %.*s %lld %c",
                                    static_cast<long long>(entry.frequencyHz),
                                    static_cast<int>(entry.call.Length()), entry.call.View().data(),
                                    static_cast<int>(ModeLetters[entry.mode].size()),
                                    ModeLetters[entry.mode].data(),
                                    static_cast<long long>(entry.heardSeconds),
                                    entry.source == SpotSource::Own ? 'W' : 'K');
        file.WriteLine(std::string_view(line, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
    file.Close();
    fileState.savedChanges = bandMap.changes;
    fileState.savedSeconds = nowSeconds;
}

void ResetBandMapFile() { fileState = BandMapFileState{}; }

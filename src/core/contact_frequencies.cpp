#include "core/contact_frequencies.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "console/text_utils.h"
#include "platform/files/files.h"
#include "platform/files/text_file.h"
#include "platform/files/line_append.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/write_failure_notice.h"

namespace {

// No frequency of the contest's bands comes near 4.29 GHz, so 32 bits hold every one.
constexpr std::int64_t MaxFrequencyHz = 0xFFFFFFFF;

// Slot 0 stays unused so that the serial is the index; the last valid one is MaxLogRecords + 1, as
// ValidIndex allows.
struct ContactFrequencies {
    std::uint32_t hz[MaxLogRecords + 2] = {};
};

ContactFrequencies contactFrequencies;

bool ValidIndex(unsigned index) { return index >= 1 && index <= MaxLogRecords + 1; }

// The time, band and call of a record, as its frequency line ends: "1234 80 SP2BBB".
LenStr<32> ContactCheck(const QsoRecord& record) {
    LenStr<32> check = record.time;
    check.Append(" ");
    const std::string_view band = record.band.View();
    check.Append(band.substr(0, band.find(' ')));
    check.Append(" ");
    check.Append(record.call.View());
    return check;
}

// "12 3512000 1234 80 SP2BBB" for a contact with a known frequency.
LenStr<48> FrequencyLine(unsigned index) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%u %u ", index,
                                static_cast<unsigned>(contactFrequencies.hz[index]));
    LenStr<48> line = std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    line.Append(ContactCheck(logTable.Record(index)).View());
    return line;
}

// The line of the log file's places 1..contacts, from the place of each line.
struct PlaceLines {
    std::uint16_t line[MaxLogRecords + 2] = {};
};

// One line of the file: the place, the frequency and the check of the contact, separated by
// one blank each. A line cut short, merged with the next, or naming a contact that is not
// at its place (a log rewritten but not its frequency file) is left out.
void TakeLine(std::string_view text, const PlaceLines& places) {
    const std::size_t first = text.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
    if (second == std::string_view::npos) {
        return;
    }
    const std::int64_t place = DigitsValue(text.substr(0, first), 10);
    const std::int64_t hz = DigitsValue(text.substr(first + 1, second - first - 1), 10);
    if (place < 1 || place > MaxLogRecords || hz < 0 || hz > MaxFrequencyHz) {
        return;
    }
    const std::uint16_t line = places.line[place];
    if (line == 0 || text.substr(second + 1) != ContactCheck(logTable.Record(line)).View()) {
        return;
    }
    contactFrequencies.hz[line] = static_cast<std::uint32_t>(hz);
}

void AppendLineOf(unsigned index) {
    const LenStr<12> name = FrequencyFileName();
    if (const int error = platform::AppendLine(name, FrequencyLine(index).View()); error != 0) {
        ShowWriteFailure(name.View(), error);
    }
}

} // namespace

LenStr<12> FrequencyFileName() {
    LenStr<12> name = programState.contestName;
    name.Append(".FRQ");
    return name;
}

std::uint32_t ContactFrequencyHz(unsigned index) {
    return ValidIndex(index) ? contactFrequencies.hz[index] : 0;
}

void SetContactFrequencyHz(unsigned index, std::int64_t frequencyHz) {
    if (ValidIndex(index)) {
        // A value outside the range is stored as unknown, not cut to 32 bits: 5000000000 would
        // otherwise turn into 705032704.
        const bool fits = frequencyHz > 0 && frequencyHz <= MaxFrequencyHz;
        contactFrequencies.hz[index] = fits ? static_cast<std::uint32_t>(frequencyHz) : 0;
    }
}

void AppendContactFrequency(unsigned index) {
    if (ContactFrequencyHz(index) != 0) {
        AppendLineOf(index);
    }
}

void ForgetContactFrequency(unsigned index) {
    if (!ValidIndex(index)) {
        return;
    }
    // Also when it is forgotten already: a band changed back would match the contact's
    // earlier line in the file again.
    const bool known = contactFrequencies.hz[index] != 0;
    contactFrequencies.hz[index] = 0;
    if (known || platform::FileExists(FrequencyFileName())) {
        AppendLineOf(index);
    }
}

void WriteFrequencyFile() {
    const unsigned contacts = logTable.newIndex > 0 ? logTable.newIndex - 1U : 0U;
    bool any = false;
    for (unsigned i = 1; i <= contacts && i <= MaxLogRecords; ++i) {
        any = any || contactFrequencies.hz[i] != 0;
    }
    const LenStr<12> name = FrequencyFileName();
    if (!any && !platform::FileExists(name)) {
        return;
    }
    // The file is optional: one the folder will not take is left as it is.
    if (platform::ProbeAppendable(name) != 0) {
        return;
    }
    platform::TextFile file;
    file.Create(name);
    for (unsigned i = 1; i <= contacts && i <= MaxLogRecords; ++i) {
        if (contactFrequencies.hz[i] != 0) {
            file.WriteLine(FrequencyLine(i).View());
        }
    }
    file.Close();
}

void LoadFrequencyFile(const std::uint16_t* filePlaces, unsigned contacts) {
    contactFrequencies = ContactFrequencies{};
    const LenStr<12> name = FrequencyFileName();
    if (!platform::FileExists(name) || platform::ProbeAppendable(name) == EISDIR) {
        return;
    }
    static PlaceLines places;
    places = PlaceLines{};
    for (unsigned line = 1; line <= contacts && line <= MaxLogRecords; ++line) {
        if (filePlaces[line] >= 1 && filePlaces[line] <= MaxLogRecords) {
            places.line[filePlaces[line]] = static_cast<std::uint16_t>(line);
        }
    }
    platform::TextFile file;
    file.OpenRead(name);
    while (!file.Eof()) {
        char line[80];
        const std::size_t length = file.ReadLine(line, sizeof line);
        TakeLine(std::string_view(line, length), places);
    }
    file.Close();
}

void ResetContactFrequencies() { contactFrequencies = ContactFrequencies{}; }

#include "core/contact_frequencies.h"

#include <cstdio>
#include <string_view>

#include "platform/files/files.h"
#include "platform/files/text_file.h"
#include "core/log_table.h"
#include "core/program_state.h"

namespace {

// No frequency of the contest's bands comes near 4.29 GHz, so 32 bits hold every one.
constexpr std::int64_t MaxFrequencyHz = 0xFFFFFFFF;

struct ContactFrequencies {
    std::uint32_t hz[MaxLogRecords + 2] = {};
};

ContactFrequencies contactFrequencies;

bool ValidIndex(unsigned index) { return index >= 1 && index <= MaxLogRecords + 1; }

// "12 3512000" for a contact with a known frequency.
LenStr<24> FrequencyLine(unsigned index) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%u %u", index,
                                static_cast<unsigned>(contactFrequencies.hz[index]));
    return std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// A whole number of 1 to 10 digits and nothing else, or -1.
std::int64_t DigitsValue(std::string_view text) {
    if (text.empty() || text.size() > 10) {
        return -1;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// One line of the file: the serial and the frequency separated by one blank.
void TakeLine(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return;
    }
    const std::int64_t serial = DigitsValue(line.substr(0, blank));
    const std::int64_t hz = DigitsValue(line.substr(blank + 1));
    if (serial >= 1 && serial < logTable.newIndex && hz >= 1 && hz <= MaxFrequencyHz) {
        contactFrequencies.hz[serial] = static_cast<std::uint32_t>(hz);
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
        const bool fits = frequencyHz > 0 && frequencyHz <= MaxFrequencyHz;
        contactFrequencies.hz[index] = fits ? static_cast<std::uint32_t>(frequencyHz) : 0;
    }
}

void AppendContactFrequency(unsigned index) {
    if (ContactFrequencyHz(index) == 0) {
        return;
    }
    const LenStr<12> name = FrequencyFileName();
    if (!platform::FileExists(name)) {
        platform::TextFile empty;
        empty.Create(name);
        empty.Close();
    }
    platform::TextFile file;
    file.OpenAppend(name);
    file.WriteLine(FrequencyLine(index).View());
    file.Close();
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
    platform::TextFile file;
    file.Create(name);
    for (unsigned i = 1; i <= contacts && i <= MaxLogRecords; ++i) {
        if (contactFrequencies.hz[i] != 0) {
            file.WriteLine(FrequencyLine(i).View());
        }
    }
    file.Close();
}

void LoadFrequencyFile() {
    contactFrequencies = ContactFrequencies{};
    const LenStr<12> name = FrequencyFileName();
    if (!platform::FileExists(name)) {
        return;
    }
    platform::TextFile file;
    file.OpenRead(name);
    while (!file.Eof()) {
        char line[40];
        const std::size_t length = file.ReadLine(line, sizeof line);
        TakeLine(std::string_view(line, length));
    }
    file.Close();
}

void ResetContactFrequencies() { contactFrequencies = ContactFrequencies{}; }

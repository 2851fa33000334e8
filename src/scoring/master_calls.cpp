#include "scoring/master_calls.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/platform/files.h"
#include "console/platform/reason.h"
#include "console/platform/text_file.h"

namespace {

// The calls, sorted and each once, in one block of text, each followed by '\n' so that a
// search for a part of a call runs over the whole block at once; the start of each call;
// and the calls by length, for the search one character away.
struct MasterCalls {
    std::string fileName;
    std::string text;
    std::vector<std::uint32_t> starts; // in the order of the calls
    std::vector<std::uint32_t> byLength[MaxMasterCallLength + 2]; // call numbers
};
MasterCalls master;

std::string_view CallAt(std::size_t index) {
    const std::size_t start = master.starts[index];
    const std::size_t end = index + 1 < master.starts.size() ? master.starts[index + 1] - 1
                                                              : master.text.size() - 1;
    return std::string_view(master.text).substr(start, end - start);
}

bool IsCallCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

// The line without blanks around it, in upper case; false for a line that is no call.
bool CallOfLine(std::string_view line, std::string& call) {
    call.clear();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return true; // blank
    }
    const std::size_t last = line.find_last_not_of(" \t");
    line = line.substr(first, last - first + 1);
    for (char c : line) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!IsCallCharacter(upper)) {
            return false;
        }
        call += upper;
    }
    return call.size() <= MaxMasterCallLength;
}

// The index of the first call not below the text.
std::size_t LowerBound(std::string_view text) {
    std::size_t low = 0;
    std::size_t high = master.starts.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (CallAt(middle) < text) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The number of the call that holds the byte at offset.
std::size_t CallHolding(std::size_t offset) {
    const auto next = std::upper_bound(master.starts.begin(), master.starts.end(),
                                       static_cast<std::uint32_t>(offset));
    return static_cast<std::size_t>(next - master.starts.begin()) - 1;
}

void Index(std::vector<std::string>& calls) {
    std::sort(calls.begin(), calls.end());
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    std::size_t bytes = 0;
    for (const std::string& call : calls) {
        bytes += call.size() + 1;
    }
    master.text.reserve(bytes);
    master.starts.reserve(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        master.starts.push_back(static_cast<std::uint32_t>(master.text.size()));
        master.text += calls[i];
        master.text += '\n';
        master.byLength[calls[i].size()].push_back(static_cast<std::uint32_t>(i));
    }
}

void Clear() {
    const std::string fileName = master.fileName;
    master = MasterCalls{};
    master.fileName = fileName;
}

} // namespace

void SetMasterCallsFile(std::string_view fileName) { master.fileName = fileName; }

std::string_view MasterCallsFile() { return master.fileName; }

bool LoadMasterCalls(std::string_view fileName, char* reason, std::size_t reasonSize) {
    Clear();
    if (!platform::FileExists(fileName)) {
        return platform::FormatReason(reason, reasonSize, "brak pliku");
    }
    platform::TextFile file;
    file.OpenRead(fileName);
    std::vector<std::string> calls;
    std::string call;
    char line[256];
    for (int number = 1; !file.Eof(); ++number) {
        const std::size_t length = file.ReadLine(line, sizeof line);
        const std::string_view text(line, length);
        if (!text.empty() && text[0] == '#') {
            continue;
        }
        if (length == sizeof line || !CallOfLine(text, call)) {
            file.Close();
            return platform::FormatReason(reason, reasonSize, "linia %d to nie znak", number);
        }
        if (!call.empty()) {
            calls.push_back(call);
        }
    }
    file.Close();
    Index(calls);
    return true;
}

std::size_t MasterCallCount() { return master.starts.size(); }

bool MasterCallsKnow(const char* call, std::size_t length) {
    const std::string_view wanted(call, length);
    const std::size_t at = LowerBound(wanted);
    return at < master.starts.size() && CallAt(at) == wanted;
}

std::size_t MasterCallsContaining(std::string_view text, std::string_view* out, std::size_t max) {
    // The block separates its calls with '\n': a text holding one would match across two.
    if (text.empty() || master.starts.empty() || text.find('\n') != std::string_view::npos) {
        return 0;
    }
    std::size_t count = 0;
    const char* const begin = master.text.data();
    const char* const end = begin + master.text.size();
    const char* from = begin;
    // The calls are in order in the block, so the matches come out in order; one call that
    // holds the text twice is taken once.
    std::size_t lastCall = master.starts.size();
    while (count < max) {
        const void* found = memmem(from, static_cast<std::size_t>(end - from), text.data(),
                                   text.size());
        if (found == nullptr) {
            break;
        }
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
        const std::size_t index = CallHolding(offset);
        if (index != lastCall) {
            out[count++] = CallAt(index);
            lastCall = index;
        }
        // On behind this call's end.
        from = begin + master.starts[index] + CallAt(index).size() + 1;
    }
    return count;
}

bool OneCharacterApart(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) {
        ++i;
    }
    if (a.size() == b.size()) {
        // Changed: exactly one place differs.
        return i < a.size() && a.substr(i + 1) == b.substr(i + 1);
    }
    // One more in b: the rest of a follows the extra character.
    return a.substr(i) == b.substr(i + 1);
}

std::size_t MasterCallsNear(std::string_view text, std::string_view* out, std::size_t max) {
    if (text.empty() || text.size() > MaxMasterCallLength + 1 || master.starts.empty()) {
        return 0;
    }
    // The candidates of the three lengths, merged back into alphabetical order.
    std::size_t found[3] = {};
    std::string_view calls[3][64];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t length = text.size() - 1 + k;
        if (length == 0 || length > MaxMasterCallLength) {
            continue;
        }
        for (std::uint32_t index : master.byLength[length]) {
            const std::string_view call = CallAt(index);
            if (found[k] < std::size(calls[k]) && OneCharacterApart(text, call)) {
                calls[k][found[k]++] = call;
            }
        }
    }
    std::size_t count = 0;
    std::size_t next[3] = {};
    while (count < max) {
        int best = -1;
        for (int k = 0; k < 3; ++k) {
            if (next[k] < found[k] && (best < 0 || calls[k][next[k]] < calls[best][next[best]])) {
                best = k;
            }
        }
        if (best < 0) {
            break;
        }
        out[count++] = calls[best][next[best]++];
    }
    return count;
}

void ResetMasterCalls() { master = MasterCalls{}; }

#include "scoring/master_calls.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/process/reason.h"
#include "platform/files/text_file.h"

namespace {

// The calls, sorted and each once, in one block of text, each followed by '\n' so that a
// search for a part of a call runs over the whole block at once; and the start of each call.
struct MasterCalls {
    std::string fileName;
    std::string text;
    std::vector<std::uint32_t> starts; // in the order of the calls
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

namespace {

// The characters a call can hold, for the calls one change or one insertion away.
constexpr std::string_view CallCharacters = "/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct NearFinds {
    std::string_view calls[64];
    std::size_t count = 0;
    void Add(std::string_view call) {
        if (count < std::size(calls)) {
            calls[count++] = call;
        }
    }
};

// The held call equal to the text, found by its binary search.
void AddIfHeld(NearFinds& finds, std::string_view call) {
    const std::size_t at = LowerBound(call);
    if (at < master.starts.size() && CallAt(at) == call) {
        finds.Add(CallAt(at));
    }
}

// The calls one edit away at position 0 or 1 of the text: each such call is looked up
// (removed, changed to, or inserted before, every character that a call holds).
void AddEditsAt(NearFinds& finds, std::string_view text, std::size_t position) {
    char call[MaxMasterCallLength + 2];
    const std::size_t length = text.size();
    if (position < length && length - 1 <= MaxMasterCallLength) {
        std::memcpy(call, text.data(), position);
        std::memcpy(call + position, text.data() + position + 1, length - position - 1);
        AddIfHeld(finds, std::string_view(call, length - 1));
    }
    for (char c : CallCharacters) {
        if (position < length && length <= MaxMasterCallLength && c != text[position]) {
            std::memcpy(call, text.data(), length);
            call[position] = c;
            AddIfHeld(finds, std::string_view(call, length));
        }
        if (position <= length && length + 1 <= MaxMasterCallLength) {
            std::memcpy(call, text.data(), position);
            call[position] = c;
            std::memcpy(call + position + 1, text.data() + position, length - position);
            AddIfHeld(finds, std::string_view(call, length + 1));
        }
    }
}

} // namespace

// A call one edit away shares the text's first two characters unless the edit is at
// position 0 or 1: those are looked up one by one, the rest found among the calls that begin
// with the same two characters, a short stretch of the sorted calls.
std::size_t MasterCallsNear(std::string_view text, std::string_view* out, std::size_t max) {
    if (text.empty() || text.size() > MaxMasterCallLength + 1 || master.starts.empty()) {
        return 0;
    }
    NearFinds finds;
    AddEditsAt(finds, text, 0);
    AddEditsAt(finds, text, 1);
    if (text.size() >= 2) {
        const std::string_view head = text.substr(0, 2);
        for (std::size_t i = LowerBound(head);
             i < master.starts.size() && CallAt(i).substr(0, 2) == head; ++i) {
            const std::string_view call = CallAt(i);
            if (OneCharacterApart(text, call)) {
                finds.Add(call);
            }
        }
    }
    std::sort(finds.calls, finds.calls + finds.count);
    const std::size_t unique =
        static_cast<std::size_t>(std::unique(finds.calls, finds.calls + finds.count) - finds.calls);
    const std::size_t count = std::min(unique, max);
    std::copy(finds.calls, finds.calls + count, out);
    return count;
}

void ResetMasterCalls() { master = MasterCalls{}; }

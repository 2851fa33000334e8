// Loads arbitrary bytes as the callsign database file (the first byte picks TL_HF.DAT or
// TL_VHF.DAT), then looks up, learns and searches: no crash, the lines held are the file's
// lines as a text file splits them (cut to 21 characters, at most 3000), a call taken from
// the first line is found, and learning appends exactly one CR LF line to the file (after a
// CR LF that ends the file's last line where it had none).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/test/test_platform.h"
#include "platform/terminal/text_output.h"
#include "core/log_store.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "scoring/call_database.h"
#include "shared/key_code.h"

namespace {

// The lines of a text file: LF, CR LF and CR end a line, Ctrl-Z ends the file.
std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
    while (i < end) {
        std::string line;
        while (i < end && bytes[i] != '\n' && bytes[i] != '\r') {
            line += bytes[i++];
        }
        if (i < end && bytes[i] == '\r') {
            ++i;
            if (i < end && bytes[i] == '\n') {
                ++i;
            }
        } else if (i < end) {
            ++i;
        }
        lines.push_back(line);
    }
    return lines;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    platform::test::TestPlatform pc;
    pc.memory.SetLargestFreeBlock(100 * 10);
    ResetProgram();
    platform::ResetTextOutput();
    programState.contestName = "FUZZ";
    programState.currentBand = (data[0] & 1) != 0 ? 3 : 1;
    const char* name = programState.currentBand == 3 ? "TL_VHF.DAT" : "TL_HF.DAT";
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    pc.files.WriteFile(name, file);

    AllocateLog();
    AllocateCallDatabase();
    LoadCallDatabase();

    const std::vector<std::string> lines = SplitLines(file);
    Require(callDatabase.lineCount == std::min<std::size_t>(lines.size(), MaxDatabaseLines));
    for (std::uint16_t i = 0; i < callDatabase.lineCount; ++i) {
        Require(callDatabase.lines[i].length <= 21);
        Require(callDatabase.lines[i].View() == std::string_view(lines[i]).substr(0, 21));
    }

    // A call made of the first line's first characters is found exactly when a held line
    // begins with it padded to 14.
    LenStr<14> call = lines.empty() ? std::string_view("SP1ABC") : std::string_view(lines[0]);
    std::string key(call.View());
    key.resize(14, ' ');
    bool expected = false;
    for (std::uint16_t i = 0; i < callDatabase.lineCount; ++i) {
        expected = expected || std::string_view(lines[i]).substr(0, 21).starts_with(key);
    }
    LookupCall(call, programState.currentBand == 3 ? 2 : 1);
    Require(programState.foundInDatabase == expected);

    const std::string before = pc.files.ReadFile(name);
    const std::uint16_t held = callDatabase.lineCount;
    LearnCall(call, "KO00AA");
    const bool openLastLine = !before.empty() && before.back() != '\n' && before.back() != '\r';
    Require(pc.files.ReadFile(name) ==
            before + (openLastLine ? "\r\n" : "") + key + "KO00AA\r\n");
    Require(callDatabase.lineCount == std::min<int>(held + 1, MaxDatabaseLines));

    // Alt-D with the first printable characters of the call: Esc at a page stop, a key to
    // close.
    std::string typed;
    for (char c : call.View().substr(0, 3)) {
        if (c >= ' ' && c <= '~') {
            typed += c;
        }
    }
    pc.keyboard.Type(typed);
    pc.keyboard.Press({KeyEnter, KeyEsc, KeyEsc});
    SearchDatabase();

    ReleaseCallDatabase();
    ReleaseLog();
    return 0;
}

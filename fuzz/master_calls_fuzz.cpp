// Loads arbitrary bytes as the master call file, then asks it about a text taken from the
// input's first bytes: a refused file holds nothing; a loaded one holds only calls (letters,
// digits and '/', at most 14), each known by MasterCallsKnow; every call found by a part
// holds that part, every call found near it is one character away, both in alphabetical
// order and each once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/process/reason.h"
#include "platform/test/test_platform.h"
#include "core/program_reset.h"
#include "scoring/master_calls.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool IsCall(std::string_view call) {
    return !call.empty() && call.size() <= MaxMasterCallLength &&
           std::all_of(call.begin(), call.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
           });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t textLength = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::string text(reinterpret_cast<const char*>(data) + 1, textLength);
    const std::string_view file(reinterpret_cast<const char*>(data) + 1 + textLength,
                                size - 1 - textLength);
    platform::test::TestPlatform pc;
    ResetProgram();
    pc.files.WriteFile("MASTER.SCP", file);
    char reason[platform::ReasonSize];
    bool loaded = false;
    try {
        loaded = LoadMasterCalls("MASTER.SCP", reason, sizeof reason);
    } catch (const platform::test::ProgramExit&) {
        std::abort(); // a file that exists is always read
    }
    if (!loaded) {
        Check(MasterCallCount() == 0);
        return 0;
    }
    std::string_view found[64];
    const std::size_t parts = MasterCallsContaining(text, found, std::size(found));
    for (std::size_t i = 0; i < parts; ++i) {
        Check(IsCall(found[i]) && found[i].find(text) != std::string_view::npos);
        Check(MasterCallsKnow(found[i].data(), found[i].size()));
        Check(i == 0 || found[i - 1] < found[i]);
    }
    const std::size_t near = MasterCallsNear(text, found, std::size(found));
    for (std::size_t i = 0; i < near; ++i) {
        Check(IsCall(found[i]) && OneCharacterApart(text, found[i]));
        Check(MasterCallsKnow(found[i].data(), found[i].size()));
        Check(i == 0 || found[i - 1] < found[i]);
    }
    return 0;
}

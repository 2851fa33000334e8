// The tick routines read the call and the report sent of the current line, and `current`
// itself, whenever they expand a macro. This runs a reader that does so, holding the ticks
// off as the tick thread does, against the entry loop typing, clearing, re-moding and
// moving through lines; under the thread sanitizer any change made without holding the
// ticks off is reported as a race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "core/entry_loop.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "editor/log_page.h"
#include "keyer/morse_engine.h"
#include "support/platform_fixture.h"

namespace {

class MacroReader {
public:
    MacroReader() : thread_([this] { Run(); }) {}
    ~MacroReader() { Stop(); }
    MacroReader(const MacroReader&) = delete;
    MacroReader& operator=(const MacroReader&) = delete;

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    long Reads() const { return reads_; }
    bool SawMalformedText() const { return malformed_; }

private:
    void Run() {
        while (!stop_) {
            platform::HoldTicks hold(platform::tickLock);
            const QsoRecord& line = *logTable.records[logTable.current];
            unsigned sum = 0;
            for (std::size_t i = 1; i <= line.call.Length(); ++i) {
                sum += static_cast<unsigned char>(line.call.At(i));
            }
            for (std::size_t i = 1; i <= line.rstSent.Length(); ++i) {
                sum += static_cast<unsigned char>(line.rstSent.At(i));
            }
            sum += static_cast<unsigned>(typeAhead.Length());
            if (line.call.length > 14 || line.rstSent.length > 3 || typeAhead.length > 4) {
                malformed_ = true;
            }
            checksum_ += sum;
            ++reads_;
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<long> reads_{0};
    std::atomic<bool> malformed_{false};
    unsigned checksum_ = 0;
    std::thread thread_;
};

KeyCode Ext(std::uint8_t scanCode) { return ExtendedKey(scanCode); }

} // namespace

using EntryLoopThreadTest = PlatformTest;

TEST_F(EntryLoopThreadTest, TheLineTheTicksReadIsAlwaysChangedWithTheTicksHeldOff) {
    ResetProgram();
    programState.contestName = "TEST";
    AllocateLog();
    SelectLogWindow();

    for (int round = 0; round < 3; ++round) {
        pc.keyboard.Type("SP1ABC\r57\r\rGD\r");
        pc.keyboard.Type("SP2XYZ\r\r\rKR\r");
        pc.keyboard.Press({Ext(scan::Up), Ext(scan::AltF1 + 1), Ext(scan::Down)});
        pc.keyboard.Type("DL1AAA");
        pc.keyboard.Press({KeyBackspace, Ext(scan::Left), Ext(scan::Delete), Ext(scan::AltW)});
        pc.keyboard.Press({Ext(scan::PgUp), Ext(scan::PgDn), Ext(scan::AltI)});
        pc.keyboard.Type("SP3QQQ\r4\r\rGD\r");
        pc.keyboard.Press(Ext(scan::AltI));
    }
    // A run to line 1 last: a waiting key would stop it and be discarded.
    pc.keyboard.Press(Ext(scan::CtrlHome));
    typeAheadOn = true;
    MacroReader reader;
    try {
        RunEntryLoop();
    } catch (const platform::test::KeyScriptExhausted&) {
    }
    reader.Stop();
    EXPECT_GT(reader.Reads(), 0);
    EXPECT_FALSE(reader.SawMalformedText());
    EXPECT_EQ(logTable.newIndex, 10);
}

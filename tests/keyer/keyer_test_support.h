#pragma once
// What the keyer's tests share: a fixture that starts the program's state afresh with a
// small log in memory, the keying port of a test machine, the keyer installed on the test
// timer, and the key traced engine tick by engine tick and decoded back to text.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "platform/ports/ports.h"
#include "platform/sound/speaker.h"
#include "platform/terminal/text_output.h"
#include "console/window_stack.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_code.h"
#include "keyer/morse_engine.h"
#include "support/platform_fixture.h"

namespace keyer_test {

// The 39 characters the keyer sends, with their patterns of the international Morse code
// (ITU-R M.1677-1), written out here so that decoding does not rest on the engine's table.
inline const std::pair<char, const char*> InternationalMorse[39] = {
    {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},
    {'F', "..-."},  {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},
    {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},    {'N', "-."},    {'O', "---"},
    {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},   {'S', "..."},   {'T', "-"},
    {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},  {'Y', "-.--"},
    {'Z', "--.."},  {'0', "-----"}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"},
    {'4', "....-"}, {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."},
    {'9', "----."}, {'?', "..--.."}, {'=', "-...-"}, {'/', "-..-."},
};

constexpr std::uint16_t Com1Register = 0x3FC;
constexpr std::uint16_t Com2Register = 0x2FC;
constexpr std::uint16_t Lpt1Register = 0x37A;
constexpr std::uint16_t Lpt2Register = 0x27A;

// Runs of the key: "D9 U31" is 9 engine ticks down, then 31 up.
struct KeyRun {
    bool down = false;
    int ticks = 0;
};

class KeyerTest : public PlatformTest {
protected:
    void SetUp() override {
        ResetProgram();
        ResetWindowStack();
        records_.assign(40, QsoRecord{});
        for (unsigned i = 1; i < records_.size(); ++i) {
            records_[i].serial = SerialText(i);
        }
        AttachRecords();
        platform::SetWindow(2, 9, 60, 19);
    }

    void TearDown() override {
        DetachRecords();
        ResetWindowStack();
    }

    // The program's state afresh in the middle of a test, the fixture's log kept.
    void Restart() {
        DetachRecords();
        ResetProgram();
        AttachRecords();
    }

    QsoRecord& Line(unsigned index) { return records_[index]; }

    // A machine with these ports, the contest configured for the register, the port
    // identified (so its driver is selected when the register belongs to a port).
    LenStr<4> UsePort(int serialCount, int parallelCount, std::uint16_t keyingRegister) {
        pc.MapPorts(serialCount, parallelCount);
        ReadPortTables();
        keyerSettings.keyingRegister = keyingRegister;
        return IdentifyPort();
    }

    // The interrupt routines installed and the timer sped up, as at the end of start-up.
    void Install() { InstallKeyer(); }

    // True while the key is down: DTR set on a serial register, SELECT IN clear on a parallel
    // one, and, with no driver, the side-tone sounding.
    bool KeyDown() const {
        const std::uint16_t reg = keyerSettings.keyingRegister;
        if (selectedDriver == &ComDriver) {
            return (platform::PortIn(reg) & 0x01) != 0;
        }
        if (selectedDriver == &LptDriver) {
            return (platform::PortIn(reg) & 0x08) == 0;
        }
        return pc.speaker.CurrentToneHz() != 0;
    }

    // One engine tick: timer ticks until one has run the engine (the firmware's ticks are
    // passed over). Needs the keyer installed.
    void EngineTick() {
        int guard = 0;
        do {
            pc.timer.Tick();
        } while (morseEngine.tickDivider == 0 && ++guard < 12);
        ASSERT_LT(guard, 12) << "the keyer is not installed";
    }

    void EngineTicks(int count) {
        for (int i = 0; i < count; ++i) {
            EngineTick();
        }
    }

    // The key after each engine tick until the queue is empty (at most limit ticks);
    // afterTick runs after each tick, as the foreground would between two ticks.
    std::vector<KeyRun> TraceUntilIdle(int limit = 20000,
                                       const std::function<void()>& afterTick = {}) {
        std::vector<KeyRun> runs;
        for (int i = 0; i < limit && !sendQueue.Empty(); ++i) {
            EngineTick();
            if (afterTick) {
                afterTick();
            }
            const bool down = KeyDown();
            if (runs.empty() || runs.back().down != down) {
                runs.push_back({down, 0});
            }
            ++runs.back().ticks;
        }
        return runs;
    }

    static std::string RunsText(const std::vector<KeyRun>& runs) {
        std::string text;
        for (const KeyRun& run : runs) {
            text += (text.empty() ? "" : " ") + std::string(run.down ? "D" : "U") +
                    std::to_string(run.ticks);
        }
        return text;
    }

    std::string TraceText() { return RunsText(TraceUntilIdle()); }

    // The text the key sent, decoded from the runs by their lengths against the timing in
    // force: a key-down longer than a dot and a gap is a dash; a key-up of a letter gap ends
    // a character, one longer than a letter gap and an element gap is a word space.
    static std::string Decode(const std::vector<KeyRun>& runs, const KeyerTiming& timing) {
        std::map<std::string, char> letters;
        for (const auto& [character, pattern] : InternationalMorse) {
            letters[pattern] = character;
        }
        const int dashFrom = (timing.dotTicks + timing.dashTicks + 1) / 2;
        const int letterFrom = (timing.elementGapTicks + 2 + timing.letterGapTicks + 3) / 2;
        const int wordFrom = timing.letterGapTicks + 3 + (timing.elementGapTicks + 2) / 2;
        std::string text;
        std::string pattern;
        auto flush = [&] {
            if (!pattern.empty()) {
                const auto found = letters.find(pattern);
                text += found != letters.end() ? found->second : '*';
                pattern.clear();
            }
        };
        bool seenKey = false;
        for (const KeyRun& run : runs) {
            if (run.down) {
                pattern += run.ticks >= dashFrom ? '-' : '.';
                seenKey = true;
            } else if (seenKey && run.ticks >= letterFrom) {
                flush();
                if (run.ticks >= wordFrom) {
                    text += ' ';
                }
            }
        }
        flush();
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        return text;
    }

    // Sends what is queued and decodes it with the timing in force at the start.
    std::string SentText() {
        const KeyerTiming timing = keyerTiming;
        return Decode(TraceUntilIdle(), timing);
    }

    // The keys reach the program one at a time, each when it waits for a key and after the
    // given engine ticks, as an operator types while the keyer sends; a FlushKeys in between
    // finds nothing waiting. atKey sees the index of the key about to be read.
    void FeedKeys(std::vector<KeyCode> keys, int engineTicksBefore,
                  std::function<void(int)> atKey = {}) {
        pendingKeys_.assign(keys.begin(), keys.end());
        fedCount_ = 0;
        pc.keyboard.SetBeforeKeyHook([this, engineTicksBefore, atKey] {
            if (pc.keyboard.Remaining() > 0) {
                return;
            }
            EngineTicks(engineTicksBefore);
            if (atKey) {
                atKey(fedCount_);
            }
            if (!pendingKeys_.empty()) {
                pc.keyboard.Press(pendingKeys_.front());
                pendingKeys_.pop_front();
                ++fedCount_;
            }
        });
    }
    int KeysFed() const { return fedCount_; }

private:
    void AttachRecords() {
        for (unsigned i = 1; i < records_.size(); ++i) {
            logTable.records[i] = &records_[i];
        }
        logTable.capacity = static_cast<std::uint16_t>(records_.size() - 1);
        logTable.current = 1;
        logTable.newIndex = 1;
    }

    // The records are this fixture's, not the log store's: nobody may release them.
    void DetachRecords() {
        for (unsigned i = 0; i < records_.size(); ++i) {
            logTable.records[i] = nullptr;
        }
        logTable.capacity = 0;
    }

    std::vector<QsoRecord> records_;
    std::deque<KeyCode> pendingKeys_;
    int fedCount_ = 0;
};

} // namespace keyer_test

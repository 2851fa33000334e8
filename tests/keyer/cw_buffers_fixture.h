#pragma once
// The fixture of the CW buffers' tests: the keyer with the default messages of SP9XYZ.

#include <cstdint>
#include <string_view>
#include <vector>

#include "keyer/cw_buffers.h"
#include "keyer/keyer_test_support.h"
#include "keyer/morse_engine.h"
#include "platform/test/screen_reader.h"
#include "shared/key_code.h"

namespace keyer_test {

using platform::test::AttributeAt;
using platform::test::CharacterAt;
using platform::test::RowText;

constexpr char End = CqEndMark;

class CwBuffersTest : public KeyerTest {
protected:
    void SetUp() override {
        KeyerTest::SetUp();
        SetDefaultCwBuffers("SP9XYZ");
    }

    // The keyer sending on COM1, as after start-up.
    void Sending() {
        UsePort(1, 0, Com1Register);
        Install();
    }

    std::vector<KeyCode> Keys(std::string_view text) {
        std::vector<KeyCode> keys;
        for (char c : text) {
            keys.push_back(static_cast<std::uint8_t>(c));
        }
        return keys;
    }

    // Clock ticks (the working time counts each one) until the queue is in the state asked.
    int ClockTicksUntil(bool queueEmpty, int limit = 5000) {
        while (sendQueue.Empty() != queueEmpty && limit-- > 0) {
            pc.timer.Tick();
        }
        return workTicks;
    }
};

} // namespace keyer_test

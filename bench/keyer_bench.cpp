// The cost of one timer tick of the keyer, which has about 5 ms: a tick that keys an
// element, one that inserts a macro in front of a full queue, and a foreground append.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/time/interrupts.h"
#include "platform/test/test_platform.h"
#include "platform/time/timer.h"
#include "core/program_reset.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"

namespace {

// The keyer installed on a machine with one serial port whose device is not open, and the
// side-tone off (its cost is the speaker's own benchmark), so that a tick costs the engine
// and the register shadow only.
struct KeyerBench {
    platform::test::TestPlatform pc;
    KeyerBench() {
        ResetProgram();
        pc.MapPorts(1, 0);
        ReadPortTables();
        keyerSettings.keyingRegister = 0x3FC;
        selectedDriver = &ComDriver;
        keyerSettings.toneOn = false;
        InstallKeyer();
    }
    ~KeyerBench() { RemoveKeyer(); }
    static void Tick() {
        platform::HoldTicks hold(platform::tickLock);
        platform::RaiseInterrupt(0x08);
    }
};

void TickWhileKeying(benchmark::State& state) {
    KeyerBench bench;
    const std::string text(200, 'T');
    for (auto _ : state) {
        if (sendQueue.Length() < 10) {
            ReplaceSendQueue(text);
        }
        KeyerBench::Tick();
    }
}
BENCHMARK(TickWhileKeying);

void TickInsertingAMacroIntoAFullQueue(benchmark::State& state) {
    KeyerBench bench;
    const std::string text = "%3" + std::string(253, 'E');
    serialText = "123";
    for (auto _ : state) {
        ReplaceSendQueue(text);
        morseEngine.tickDivider = 0; // this tick runs the engine, not the firmware
        KeyerBench::Tick();
    }
}
BENCHMARK(TickInsertingAMacroIntoAFullQueue);

void ForegroundAppend(benchmark::State& state) {
    KeyerBench bench;
    for (auto _ : state) {
        EmptySendQueue();
        AppendToSendQueue("CQ TEST  SP9XYZ  SP9XYZ");
    }
}
BENCHMARK(ForegroundAppend);

} // namespace

BENCHMARK_MAIN();

/*
 * Switches or sets one keyer option per command and shows the outcome in the status panel. Each
 * function changes keyerSettings while a HoldTicks object on platform::tickLock is alive, copies
 * the new values into locals, and writes the panel from those copies once the hold has ended.
 */
#include "commands/keyer_commands.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "keyer/cw_buffers.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"
#include "keyer/speed_keys.h"
#include "platform/files/number_text.h"
#include "platform/sound/speaker.h"
#include "platform/time/timer.h"
#include "shared/len_str.h"

namespace {

constexpr std::int32_t ClockTicksPerSecondRounded = 18;
constexpr std::int32_t DefaultCqIntervalTicks = 60;

} // namespace

void AutoCqCommand(std::string_view digits) {
    const std::optional<std::int64_t> value = platform::ParseInteger(digits.substr(0, 2));
    bool on = false;
    std::int32_t interval = 0;
    {
        platform::HoldTicks hold(platform::tickLock);
        keyerSettings.cqAuto = !keyerSettings.cqAuto;
        // Seconds become ticks at 18 a second: "30" gives 540, shown as CQ30s. A missing number or
        // 0 falls back to 60 ticks, which rounds to CQ3s. The interval is stored even when this
        // call switches automatic CQ off.
        const std::int64_t product = value.has_value() ? *value * ClockTicksPerSecondRounded : 0;
        keyerSettings.cqIntervalTicks =
            product > 0 ? ClampedCounter(product) : DefaultCqIntervalTicks;
        // The counter starts 5 ticks short of the interval, at 535 for 540.
        cqCounter = ClampedCounter(std::int64_t{keyerSettings.cqIntervalTicks} - 5);
        if (keyerSettings.cqAuto) {
            cqSuspended = false;
        }
        on = keyerSettings.cqAuto;
        interval = keyerSettings.cqIntervalTicks;
    }
    LenStr<20> shown = "     ";
    if (on) {
        shown = "CQ";
        shown.Append(DecimalText(std::lround(interval / 18.0)).View());
        shown.Append("s");
    }
    WritePanelField(53, 7, shown.View());
}

void QrqCommand(std::string_view digits) {
    const std::optional<std::int64_t> value = platform::ParseInteger(digits.substr(0, 2));
    std::uint8_t step = 0;
    {
        platform::HoldTicks hold(platform::tickLock);
        KeyerSettings& s = keyerSettings;
        if (value.has_value()) {
            s.qrqStep = static_cast<std::uint8_t>(*value & 0xFF);
        }
        // Speed plus step may not pass MaxSpeedWpm, and this also trims a step kept from before
        // when no number was typed. The step is cut to the room left, or to 0 when the speed is
        // already at the limit.
        if (s.speedWpm + s.qrqStep > MaxSpeedWpm) {
            s.qrqStep = s.speedWpm < MaxSpeedWpm
                            ? static_cast<std::uint8_t>(MaxSpeedWpm - s.speedWpm)
                            : std::uint8_t{0};
        }
        step = s.qrqStep;
    }
    LenStr<20> shown = DecimalText(step).View();
    shown.Append(" WPM ");
    WritePanelField(19, 6, shown.View());
}

void CutNumbersCommand() {
    bool on = false;
    {
        platform::HoldTicks hold(platform::tickLock);
        keyerSettings.cutNumbers = !keyerSettings.cutNumbers;
        on = keyerSettings.cutNumbers;
    }
    WritePanelField(55, 5, on ? "WL. " : "WYL.");
}

void SideToneCommand(std::string_view digits) {
    const std::optional<std::int64_t> value = platform::ParseInteger(digits.substr(0, 3));
    bool toneOn = false;
    std::uint16_t toneHz = 0;
    {
        platform::HoldTicks hold(platform::tickLock);
        keyerSettings.toneOn = !keyerSettings.toneOn;
        // A number is stored whichever way the switch goes: "700" typed while the tone is on turns
        // it off and leaves 700 Hz for the next time.
        if (value.has_value()) {
            keyerSettings.toneHz = static_cast<std::uint16_t>(*value & 0xFFFF);
        }
        // A tone switched off in the middle of a dash would otherwise sound on: the dash
        // silences the speaker at its end only while the tone is on.
        if (!keyerSettings.toneOn) {
            platform::NoSound();
        }
        toneOn = keyerSettings.toneOn;
        toneHz = keyerSettings.toneHz;
    }
    LenStr<20> shown = "WYL.  ";
    if (toneOn) {
        shown = DecimalText(toneHz);
        shown.Append(" Hz");
    }
    WritePanelField(46, 5, shown.View());
}

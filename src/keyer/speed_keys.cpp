/*
 * Turns the scan code of a speed or ratio key into a new value in keyerSettings, shows it when
 * asked, and then puts it into effect. The setting changes with the ticks held off, while the
 * drawing comes after the hold has ended. SetSpeed runs last for the ratio keys too, because
 * ComputeTiming, which it calls, is where dashFactor and spaceRatio become tick counts.
 */
#include "keyer/speed_keys.h"

#include <cmath>
#include <string_view>

#include "console/message_line.h"
#include "console/text_utils.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/morse_engine.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "shared/key_code.h"

namespace {

// ComputeTiming divides 300 by the speed for a dot and this factor for a dash, so 600 to 1500
// means dashes of 2 to 5 dots. At 30 WPM a factor of 900 gives 30 ticks against 10.
constexpr std::uint16_t MinDashFactor = 600, MaxDashFactor = 1500, DashFactorStep = 50;
constexpr double MinSpaceRatio = 0.6, MaxSpaceRatio = 1.5, SpaceRatioStep = 0.1;

// The real ratio steps by tenths; the result is rounded to six decimals, so that repeated
// steps land on the limits exactly (1.0 - 4 x 0.1 would otherwise stay above 0.6).
double StepRatio(double ratio, double step) {
    return std::round((ratio + step) * 1e6) / 1e6;
}

void ShowRatioWindow(int top, int background, std::string_view label, double value) {
    platform::SetWindow(35, top, 60, top + 1);
    platform::SetTextBackground(background);
    platform::SetTextColor(15);
    platform::ClearWindow();
    platform::WriteText(label);
    platform::GoTo(1, 2);
    platform::WriteText("          1 : ");
    platform::WriteText(RealToText(value, 4, 2).View());
}

} // namespace

void AdjustKeyer(std::uint8_t scanCode, bool show) {
    std::uint8_t speedWpm = 0;
    {
        // The tick routines read these settings, so the change is made with the ticks held off.
        platform::HoldTicks hold(platform::tickLock);
        KeyerSettings& s = keyerSettings;
        switch (scanCode) {
        case scan::CtrlRight:
            if (s.speedWpm < MaxSpeedWpm) {
                s.speedWpm = static_cast<std::uint8_t>(s.speedWpm + 2);
            }
            break;
        case scan::CtrlLeft:
            if (s.speedWpm > MinSpeedWpm) {
                s.speedWpm = static_cast<std::uint8_t>(s.speedWpm - 2);
            }
            break;
        case scan::CtrlPgUp:
            // The test comes before the addition, so the last step is shortened to the limit: 50
            // goes to 60, and so does 55.
            s.speedWpm = s.speedWpm <= MaxSpeedWpm - 10 ? static_cast<std::uint8_t>(s.speedWpm + 10)
                                                        : MaxSpeedWpm;
            break;
        case scan::CtrlPgDn:
            // Likewise downwards: 30 and 25 both go to 20, and the unsigned speed can't wrap below
            // zero.
            s.speedWpm = s.speedWpm >= MinSpeedWpm + 10 ? static_cast<std::uint8_t>(s.speedWpm - 10)
                                                        : MinSpeedWpm;
            break;
        case scan::CtrlF1:
            if (s.dashFactor < MaxDashFactor) {
                s.dashFactor = static_cast<std::uint16_t>(s.dashFactor + DashFactorStep);
            }
            break;
        case scan::CtrlF1 + 1:
            if (s.dashFactor > MinDashFactor) {
                s.dashFactor = static_cast<std::uint16_t>(s.dashFactor - DashFactorStep);
            }
            break;
        case scan::CtrlF1 + 2:
            if (s.spaceRatio < MaxSpaceRatio) {
                s.spaceRatio = StepRatio(s.spaceRatio, SpaceRatioStep);
            }
            break;
        case scan::CtrlF1 + 3:
            if (s.spaceRatio > MinSpaceRatio) {
                s.spaceRatio = StepRatio(s.spaceRatio, -SpaceRatioStep);
            }
            break;
        default:
            break;
        }
        // Copied while the ticks are held, for use after the hold ends.
        speedWpm = s.speedWpm;
    }
    if (show) {
        // The cursor position is kept because the drawing moves it; ReturnToLogWindow gets it back
        // afterwards.
        const int x = platform::WhereX();
        const int y = platform::WhereY();
        switch (scanCode) {
        case scan::CtrlRight:
        case scan::CtrlLeft:
        case scan::CtrlPgUp:
        case scan::CtrlPgDn: {
            LenStr<8> text = DecimalText(speedWpm).View();
            text.Append(" ");
            WritePanelField(46, 6, text.View());
            break;
        }
        case scan::CtrlF1 + 2:
        case scan::CtrlF1 + 3:
            ShowRatioWindow(24, 7, " Dot / space ratio   :", keyerSettings.spaceRatio);
            break;
        case scan::CtrlF1:
        case scan::CtrlF1 + 1:
            // Divided by the dot's 300, so a factor of 900 shows as 3.00.
            ShowRatioWindow(22, 6, " Dot / dash ratio    :", keyerSettings.dashFactor / 300.0);
            break;
        default:
            break;
        }
        ReturnToLogWindow(x, y);
    }
    // Reached for every scan code, shown or not. It sets the timing from the plain speed, so a
    // rise made by '+' in the queue ends here.
    SetSpeed(speedWpm);
}

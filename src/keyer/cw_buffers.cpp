#include "keyer/cw_buffers.h"

#include <cmath>

#include "console/message_line.h"
#include "console/input_line.h"
#include "console/keys.h"
#include "platform/files/number_text.h"
#include "platform/sound/speaker.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "platform/time/timer.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "shared/key_code.h"
#include "keyer/message_player.h"

LenStr<35> CwBuffers[11];

namespace {

constexpr std::uint8_t MinSpeedWpm = 20, MaxSpeedWpm = 60;
constexpr std::uint16_t MinDashFactor = 600, MaxDashFactor = 1500, DashFactorStep = 50;
constexpr double MinSpaceRatio = 0.6, MaxSpaceRatio = 1.5, SpaceRatioStep = 0.1;
constexpr std::int32_t ClockTicksPerSecondRounded = 18;
constexpr std::int32_t DefaultCqIntervalTicks = 60;
constexpr std::uint8_t BlinkingLightCyanOnBlack = 0x8B;

const QsoRecord* CurrentRecord() {
    if (logTable.current < 1 || logTable.current > MaxLogRecords) {
        return nullptr;
    }
    return logTable.records[logTable.current];
}

std::string_view CurrentCall() {
    const QsoRecord* record = CurrentRecord();
    return record != nullptr ? record->call.View() : std::string_view{};
}

// The own serial of the current line: blanks removed, cut to 3, zeros in front up to 3.
// With the ticks held off (%3 reads it at tick level).
void MakeSerialText() {
    const QsoRecord* record = CurrentRecord();
    const LenStr<4> digits = record != nullptr ? RemoveChar(record->serial, ' ') : LenStr<4>{};
    LenStr<3> text = digits.View();
    while (text.Length() < 3) {
        text.Insert(1, '0');
    }
    serialText = text;
}

// A sum of two counts cut to the range of the 32-bit counters.
std::int32_t ClampedCounter(std::int64_t value) {
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
}

// The queue replaced by '+', the call and a text, with the ticks held off; an element being
// keyed ends first.
void ReplaceWithRaisedCall(std::string_view call, std::string_view text) {
    LenStr<255> queue = "+";
    queue.Append(call);
    queue.Append(text);
    ReplaceQueueAfterElementHeld(queue.View());
}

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

bool IsKeyboardCwCharacter(KeyCode key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == '/' || key == '?' ||
           key == '=';
}

// The Insert message of keyboard sending: the call at the raised speed, the report, the
// serial and the exchange, replacing whatever was queued.
void QueueKeyboardInsert() {
    LenStr<255> queue = "+";
    queue.Append(CurrentCall());
    queue.Append(" 5NN -");
    queue.Append(serialText.View());
    queue.Append(" ");
    // The HF exchange is the county code on both HF bands; the locator is the 2 m one.
    queue.Append(programState.currentBand == 3 ? contestParams.locator.View()
                                               : contestParams.sentReport.View());
    platform::HoldTicks hold(platform::tickLock);
    ReplaceQueueAfterElementHeld(queue.View());
}

// One key of keyboard sending; false when the mode is left.
bool KeyboardCwKey(KeyCode key) {
    if (!IsExtendedKey(key)) {
        key = static_cast<std::uint8_t>(UpperLatinChar(static_cast<char>(key)));
        if (key == KeyEsc) {
            platform::HoldTicks hold(platform::tickLock);
            if (sendQueue.Empty()) {
                return false;
            }
            sendQueue.Clear();
            StopSendingHeld();
            return true;
        }
        if (IsKeyboardCwCharacter(key)) {
            const char character = static_cast<char>(key);
            AppendToSendQueue(std::string_view(&character, 1));
        }
        return true;
    }
    const std::uint8_t scanCode = ScanCodeOf(key);
    switch (scanCode) {
    case scan::AltK:
    case scan::AltX:
        return false;
    case scan::F1:
    case scan::F3:
    case scan::F4:
    case scan::F6:
    case scan::F7:
    case scan::F8:
    case scan::F9:
        AppendToSendQueue(CwBuffers[scanCode - scan::F1 + 1].View());
        return true;
    case scan::F2: {
        platform::HoldTicks hold(platform::tickLock);
        sendQueue.Append("5NN ");
        sendQueue.Append(serialText.View());
        sendQueue.Append(" ");
        return true;
    }
    case scan::F5:
        AppendToSendQueue(RemoveChar(LenStr<14>(CurrentCall()), ' ').View());
        return true;
    case scan::Insert:
        QueueKeyboardInsert();
        return true;
    default:
        break;
    }
    if (scanCode == scan::CtrlLeft || scanCode == scan::CtrlRight ||
        (scanCode >= scan::CtrlPgDn && scanCode <= scan::CtrlPgUp)) {
        AdjustKeyer(scanCode, false);
    }
    return true;
}

} // namespace

void SendFunctionKey(std::uint8_t scanCode) {
    platform::HoldTicks hold(platform::tickLock);
    // A CQ being sent or waiting gives way at once, once the element being keyed has ended.
    if (!sendQueue.Empty() && sendQueue.At(sendQueue.Length()) == CqEndMark) {
        StopSendingAfterElementHeld(" ");
    }
    if (keyerSettings.cqAuto) {
        cqSuspended = true;
    }
    MakeSerialText();
    if (scanCode == scan::F1) {
        if (cqSuspended) {
            cqSuspended = false;
            cqCounter = ClampedCounter(std::int64_t{keyerSettings.cqIntervalTicks} - 5);
        }
        sendQueue.Append(CwBuffers[1].View());
        sendQueue.Append(CqEndMark);
    } else if (scanCode >= scan::F2 && scanCode <= scan::F10) {
        sendQueue.Append(CwBuffers[scanCode - scan::F1 + 1].View());
    } else if (scanCode == scan::Insert) {
        programState.insertUsed = true;
        typeAhead.Clear();
        typeAheadOn = true;
        if (!programState.dupeFlag) {
            sendQueue.Append(CwBuffers[10].View());
        } else {
            ReplaceWithRaisedCall(CurrentCall(), CwBuffers[9].View());
        }
    }
}

void ShowMacroHelp() {
    PushWindow(53, 13, 78, 20, " POMOC MACRO ", 10, 12);
    platform::ClearWindow();
    constexpr std::string_view Lines[] = {"  %1  =  JEGO_ZNAK",   "  %2  =  RST_NADANY",
                                          "  %3  =  NR_KOLEJNY",  " --------------------",
                                          "  +   =  akcel WLACZ", "  -   =  akcel WYLACZ"};
    int row = 1;
    for (std::string_view line : Lines) {
        platform::GoTo(1, row++);
        platform::WriteText(line);
    }
}

void EditCwBuffer(std::uint8_t scanCode) {
    const int number = scanCode - 0x53;
    if (number < 1 || number > 10) {
        return;
    }
    ShowMacroHelp();
    const LenStr<2> digits = DecimalText(number).View();
    LenStr<20> title = " CW BUFFER F";
    title.Append(digits.View());
    title.Append(" ");
    PushWindow(9, 21, 69, 24, title.View(), 10, 12);
    platform::ClearWindow();
    LenStr<80> line = " Obecny tekst F";
    line.Append(digits.View());
    line.Append(" - ");
    line.Append(CwBuffers[number].View());
    platform::GoTo(1, 1);
    platform::WriteText(line.View());
    line = " Nowy tekst F";
    line.Append(digits.View());
    line.Append("   -");
    platform::GoTo(1, 2);
    platform::WriteText(line.View());

    HideCursor();
    LenStr<255> typed;
    InputLine(typed, 21, 2, 35, "");
    LenStr<35> text = UpperLatin(typed).View();
    NormalCursor();

    if (!text.Empty()) {
        if (number == 10) {
            // F10 sends the call as far as it was typed, then in up to four rounds what was
            // typed meanwhile: '####' right after the first %1, or at the start of a text
            // without %1, so that the groups never split a character of the text.
            LenStr<35> cleaned = RemoveChar(text, '#');
            const std::size_t mark = cleaned.View().find("%1");
            const std::size_t at = mark == std::string_view::npos ? 0 : mark + 2;
            LenStr<70> joined = cleaned.View().substr(0, at);
            joined.Append("####");
            joined.Append(cleaned.View().substr(at));
            text = joined.View();
        }
        platform::HoldTicks hold(platform::tickLock);
        CwBuffers[number] = text;
    }
    PopWindow();
    PopWindow();
}

void KeyboardCw() {
    HideCursor();
    {
        platform::HoldTicks hold(platform::tickLock);
        StopMessageHeld(); // what is typed now is keyed, never beside a voice message
        sendQueue.Clear();
        ActiveDriver().KeyUp();
        platform::NoSound();
        RestartCharacter();
    }
    // Centred on column 32: half the text's length, rounded, plus 2 on each side.
    constexpr std::string_view Label = "CW = KLAWIATURA";
    const int half = static_cast<int>(Label.size() + 1) / 2 + 2;
    PushWindow(32 - half, 20, 32 + half, 22, "", 0x4F, 0x4E);
    platform::ClearWindow();
    platform::GoTo(3, 1);
    const std::uint8_t attribute = platform::TextAttribute();
    platform::SetTextAttribute(BlinkingLightCyanOnBlack);
    platform::WriteText(Label);
    platform::SetTextAttribute(attribute);

    while (KeyboardCwKey(ReadKeyCode())) {
    }

    platform::SetTextColor(15);
    PopWindow();
    ShowTypingCursor();
}

void AdjustKeyer(std::uint8_t scanCode, bool show) {
    std::uint8_t speedWpm = 0;
    {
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
            s.speedWpm = s.speedWpm <= MaxSpeedWpm - 10 ? static_cast<std::uint8_t>(s.speedWpm + 10)
                                                        : MaxSpeedWpm;
            break;
        case scan::CtrlPgDn:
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
        speedWpm = s.speedWpm;
    }
    if (show) {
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
            ShowRatioWindow(22, 6, " Dot / dash ratio    :", keyerSettings.dashFactor / 300.0);
            break;
        default:
            break;
        }
        ReturnToLogWindow(x, y);
    }
    SetSpeed(speedWpm);
}

void SendDupeNotice() {
    platform::HoldTicks hold(platform::tickLock);
    if (sendQueue.Empty()) {
        return;
    }
    LenStr<255> queue = "  ";
    queue.Append(CwBuffers[9].View());
    StopSendingAfterElementHeld(queue.View());
}

void QueueFinishText() {
    platform::HoldTicks hold(platform::tickLock);
    if (programState.callRetyped) {
        ReplaceWithRaisedCall(CurrentCall(), CwBuffers[3].View());
    } else {
        sendQueue.Append(CwBuffers[3].View());
    }
}

void AutoCqCommand(std::string_view digits) {
    const std::optional<std::int64_t> value = platform::ParseInteger(digits.substr(0, 2));
    bool on = false;
    std::int32_t interval = 0;
    {
        platform::HoldTicks hold(platform::tickLock);
        keyerSettings.cqAuto = !keyerSettings.cqAuto;
        const std::int64_t product = value.has_value() ? *value * ClockTicksPerSecondRounded : 0;
        keyerSettings.cqIntervalTicks =
            product > 0 ? ClampedCounter(product) : DefaultCqIntervalTicks;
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

void SetDefaultCwBuffers(std::string_view stationCall) {
    const auto text = [](std::initializer_list<std::string_view> parts) {
        LenStr<35> joined;
        for (std::string_view part : parts) {
            joined.Append(part);
        }
        return joined;
    };
    platform::HoldTicks hold(platform::tickLock);
    CwBuffers[1] = text({"CQ TEST  ", stationCall, "  ", stationCall});
    CwBuffers[3] = text({"TU  ", stationCall});
    CwBuffers[4] = text({stationCall});
    CwBuffers[6] = text({"QRZ ? ", stationCall});
    CwBuffers[7] = "RST?";
    CwBuffers[8] = "?";
    CwBuffers[9] = "SRI QSO B4 ";
}

void SetDefaultAnswerBuffers(std::string_view sentReport, std::string_view locator,
                             bool twoMetre) {
    LenStr<35> exchange = "%2 ";
    if (twoMetre) {
        exchange.Append("%3 ");
        exchange.Append(locator);
    } else {
        exchange.Append(sentReport);
    }
    // The group '####' behind %1, as the buffer editor puts it into every F10 text.
    LenStr<35> answer = "%1#### ";
    answer.Append(exchange.View());
    platform::HoldTicks hold(platform::tickLock);
    CwBuffers[2] = exchange;
    CwBuffers[5] = "%1";
    CwBuffers[10] = answer;
}

void ResetCwBuffers() {
    platform::HoldTicks hold(platform::tickLock);
    for (LenStr<35>& buffer : CwBuffers) {
        buffer.Clear();
    }
}

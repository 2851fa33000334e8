#include "keyer/keying_driver.h"

#include "console/message_line.h"
#include "platform/process/exit_path.h"
#include "platform/files/number_text.h"
#include "platform/ports/ports.h"
#include "platform/process/services.h"
#include "platform/sound/speaker.h"
#include "platform/time/timer.h"
#include "keyer/device_speed.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/message_player.h"
#include "keyer/sending_engine.h"

std::uint8_t comCount = 0;
std::uint8_t lptCount = 0;
std::uint16_t ComBases[5] = {};
std::uint16_t LptBases[5] = {};
LenStr<4> portName;
const KeyingDriver* selectedDriver = nullptr;

namespace {

// Register bits (bit n has the mask 2 to the power n).
constexpr int DtrBit = 0, RtsBit = 1, Out2Bit = 3;
constexpr int StrobeBit = 0, AutoFeedBit = 1, SelectInBit = 3;

constexpr std::uint16_t SerialRegisterOffset = 4;
constexpr std::uint16_t ParallelRegisterOffset = 2;
constexpr std::size_t ReasonSize = 96;

// What the panel shows in place of the port name while no port keys.
constexpr std::string_view NoPortText = "BRAK";

// The start's keying port that could not be opened, said once the main screen stands, and
// the last message of the keying port's device on the message line, which a later
// successful open takes away while it still stands there.
struct KeyingPortState {
    LenStr<80> startNotice;
    LenStr<80> lastDeviceMessage;
};
KeyingPortState keyingPortState;

constexpr std::uint32_t Mask(int bit) {
    return std::uint32_t{1} << bit;
}
constexpr bool TestBit(std::uint32_t value, std::uint32_t mask) {
    return (value & mask) == mask;
}
constexpr std::uint32_t SetBitIn(std::uint32_t value, std::uint32_t mask) {
    return value | mask;
}
constexpr std::uint32_t ClearBitIn(std::uint32_t value, std::uint32_t mask) {
    return value & ~mask;
}

// One bit of the keying register by read, modify and write; the other bits keep what was read.
void SetRegisterBit(int bit) {
    const std::uint16_t reg = keyerSettings.keyingRegister;
    platform::PortOut(reg, static_cast<std::uint8_t>(SetBitIn(platform::PortIn(reg), Mask(bit))));
}

void ClearRegisterBit(int bit) {
    const std::uint16_t reg = keyerSettings.keyingRegister;
    platform::PortOut(reg, static_cast<std::uint8_t>(ClearBitIn(platform::PortIn(reg), Mask(bit))));
}

void ToneForElement() {
    if (keyerSettings.toneOn) {
        platform::Sound(keyerSettings.toneHz);
    }
}

// The end of an element: a dot always silences the speaker; a dash only with the tone on.
void ToneAfterElement(bool dash) {
    if (!dash || keyerSettings.toneOn) {
        platform::NoSound();
    }
}

// The resets every StopSending shares, after its key-up writes.
void StopResets() {
    platform::NoSound();
    StopEngineHeld();
}

void ComElement(std::uint16_t lengthTicks, bool dash) {
    SetRegisterBit(DtrBit);
    ToneForElement();
    if (AdvanceEngineElementHeld(lengthTicks)) {
        ClearRegisterBit(DtrBit);
        ToneAfterElement(dash);
    }
}

void ComKeyDot() {
    ComElement(keyerTiming.dotTicks, false);
}
void ComKeyDash() {
    ComElement(keyerTiming.dashTicks, true);
}
void ComKeyUp() {
    ClearRegisterBit(DtrBit);
}
bool ComKeyIsDown() {
    return TestBit(platform::PortIn(keyerSettings.keyingRegister), Mask(DtrBit));
}
void ComStop() {
    ComKeyUp();
    StopResets();
}

void LptElement(std::uint16_t lengthTicks, bool dash) {
    ClearRegisterBit(SelectInBit);
    ToneForElement();
    if (AdvanceEngineElementHeld(lengthTicks)) {
        SetRegisterBit(SelectInBit);
        ToneAfterElement(dash);
    }
}

void LptKeyDot() {
    LptElement(keyerTiming.dotTicks, false);
}
void LptKeyDash() {
    LptElement(keyerTiming.dashTicks, true);
}
void LptKeyUp() {
    SetRegisterBit(SelectInBit);
}
bool LptKeyIsDown() {
    return !TestBit(platform::PortIn(keyerSettings.keyingRegister), Mask(SelectInBit));
}
void LptStop() {
    LptKeyUp();
    SetRegisterBit(StrobeBit);
    StopResets();
}

void NullElement(std::uint16_t lengthTicks, bool dash) {
    ToneForElement();
    if (AdvanceEngineElementHeld(lengthTicks)) {
        ToneAfterElement(dash);
    }
}

void NullKeyDot() {
    NullElement(keyerTiming.dotTicks, false);
}
void NullKeyDash() {
    NullElement(keyerTiming.dashTicks, true);
}
void NullKeyUp() {}
bool NullKeyIsDown() {
    return true;
}
void NullStop() {
    StopResets();
}

// The text keyer of the TextDriver, selected with it (with the ticks held off), and whether
// it was cleared since the last character it was given: the word space a stop leaves in the
// queue, or that leads a replacing text, is then timed by the engine alone, so that nothing
// keys the device (and its PTT) after a clear but the next text's characters.
struct TextDriverState {
    platform::TextKeyer* keyer = nullptr;
    bool clearedSinceCharacter = false;
};
TextDriverState textDriverState;

void TextKeyUp() {
    if (textDriverState.keyer != nullptr) {
        textDriverState.keyer->Clear();
        textDriverState.clearedSinceCharacter = true;
    }
}
void TextStop() {
    TextKeyUp();
    StopResets();
}
bool TextHandOver(char character) {
    platform::TextKeyer* keyer = textDriverState.keyer;
    if (keyer == nullptr || (character == ' ' && textDriverState.clearedSinceCharacter)) {
        return true;
    }
    switch (keyer->Send(character, DeviceWpmForPanelSpeed(keyerTiming.speedWpm))) {
    case platform::TextKeyer::Answer::Taken:
        textDriverState.clearedSinceCharacter = false;
        return true;
    case platform::TextKeyer::Answer::Wait:
        return false;
    case platform::TextKeyer::Answer::Stopped:
        break;
    }
    // The operator keys with the paddle: what was queued is not sent after it.
    TextStop();
    return false;
}

void TextIdle() {
    if (textDriverState.keyer != nullptr &&
        textDriverState.keyer->Poll() == platform::TextKeyer::Answer::Stopped) {
        TextStop();
    }
}

// The driver for a port opened on keying register reg, with the ticks held off: the
// TextDriver when its device takes text.
const KeyingDriver* DriverOfOpenPort(std::uint16_t reg, bool serial) {
    textDriverState = TextDriverState{platform::KeyingTextKeyer(reg), false};
    if (textDriverState.keyer != nullptr) {
        return &TextDriver;
    }
    return serial ? &ComDriver : &LptDriver;
}

bool IsSerialRegister(std::uint16_t reg) {
    for (int i = 1; i <= 4; ++i) {
        if (ComBases[i] != 0 &&
            static_cast<std::uint16_t>(reg - SerialRegisterOffset) == ComBases[i]) {
            return true;
        }
    }
    return false;
}

bool IsParallelRegister(std::uint16_t reg) {
    for (int i = 1; i <= 3; ++i) {
        if (LptBases[i] != 0 &&
            static_cast<std::uint16_t>(reg - ParallelRegisterOffset) == LptBases[i]) {
            return true;
        }
    }
    return false;
}

// With the ticks held off.
void ReleaseForComHeld() {
    // The parallel port's key is up with SELECT IN set (also with no driver on a parallel
    // register, where clearing the bit would put the key down).
    const bool parallel =
        selectedDriver == &LptDriver ||
        (selectedDriver == nullptr && IsParallelRegister(keyerSettings.keyingRegister));
    if (parallel) {
        SetRegisterBit(Out2Bit);
    } else {
        ClearRegisterBit(Out2Bit);
        // The interface fed from RTS is left without supply, as the shutdown leaves it: a
        // port given up keeps no line up while another one keys.
        ClearRegisterBit(RtsBit);
    }
    ClearRegisterBit(DtrBit);
}

void ReleaseForLptHeld() {
    ClearRegisterBit(StrobeBit);
    ClearRegisterBit(AutoFeedBit);
}

LenStr<4> PortNameOf(std::string_view kind, int number) {
    LenStr<4> name = kind;
    name.Append(static_cast<char>('0' + number));
    return name;
}

// Opens the device of a keying register; on failure the message says why.
bool OpenDevice(std::uint16_t reg, std::string_view name, LenStr<80>& failure) {
    char reason[ReasonSize] = "";
    failure.Clear();
    if (platform::OpenKeyingDevice(reg, reason, sizeof reason)) {
        return true;
    }
    failure = "  ";
    failure.Append(name);
    failure.Append(" nie otwarty: ");
    failure.Append(std::string_view(reason));
    return false;
}

// A message about the keying port's device, kept so that a later open can take it away.
void ShowDeviceMessage(std::string_view text) {
    keyingPortState.lastDeviceMessage = text;
    ShowMessageLine(text, 60);
}

// After a successful open: the device's old message (a failed open, a failure) goes, if the
// message line still shows it.
void ClearDeviceMessage() {
    for (const LenStr<80>* old :
         {&keyingPortState.lastDeviceMessage, &keyingPortState.startNotice}) {
        if (!old->Empty() && MessageLineShows(old->View(), 60)) {
            ShowMessageLine("", 60);
        }
    }
    keyingPortState.lastDeviceMessage.Clear();
    keyingPortState.startNotice.Clear();
}

// The port field of the panel: the keying port's name and its RTS line ("0 V  " on a
// parallel port, which has none), or that no port keys.
void ShowPortInPanel() {
    const bool rtsOn = IsSerialRegister(keyerSettings.keyingRegister) &&
                       TestBit(platform::PortIn(keyerSettings.keyingRegister), Mask(RtsBit));
    WritePanelField(19, 7, PanelPortText(portName));
    WritePanelField(24, 7, rtsOn ? "+12 V" : "0 V  ");
}

// The two selections share their shape: the old port released and the new one taken in one
// change seen from the ticks, so that no tick keys the old register after its release or
// uses the new register with the old driver.
void SelectPort(char digit, bool serial) {
    const int number = digit - '0';
    const int count = serial ? comCount : lptCount;
    const bool exists = digit >= '1' && digit <= '4' && number <= count;
    const LenStr<4> name = PortNameOf(serial ? "COM" : "LPT", exists ? number : 0);
    std::uint16_t reg = 0;
    bool opened = false;
    LenStr<80> failure;
    if (exists) {
        reg = static_cast<std::uint16_t>(serial ? ComBases[number] + SerialRegisterOffset
                                                : LptBases[number] + ParallelRegisterOffset);
        opened = OpenDevice(reg, name, failure);
    }
    {
        platform::HoldTicks hold(platform::tickLock);
        if (exists) {
            // An element in progress ends on the old port before its lines are released:
            // the release alone would leave a parallel key down.
            ActiveDriver().KeyUp();
        }
        if (serial) {
            ReleaseForComHeld();
        } else {
            ReleaseForLptHeld();
        }
        if (exists) {
            keyerSettings.keyingRegister = reg;
            selectedDriver = opened ? DriverOfOpenPort(reg, serial) : nullptr;
            portName = opened ? name : LenStr<4>{};
            if (opened && !serial) {
                SetRegisterBit(StrobeBit);
                SetRegisterBit(SelectInBit);
            }
        }
    }
    if (!exists) {
        LenStr<40> message = serial ? "  No COM" : "  No LPT";
        message.Append(digit);
        message.Append("on this machine...");
        ShowMessageLine(message.View());
    } else if (!opened) {
        ShowDeviceMessage(failure.View());
    } else {
        ClearDeviceMessage();
    }
    // Also after a refusal: the old port's RTS was dropped with its release.
    ShowPortInPanel();
    ReturnToLogWindow();
}

// Up to 100 ms of real time for the tick lock at exit: a tick holds it for microseconds,
// and the wait counts real time, since a clock that only moves when asked (a test's) would
// let the attempts pass in an instant while a busy tick thread holds the lock. An exit from
// inside a held change (a programming error) cannot take the lock at all and must not hang
// with the key down.
bool TakeTicksForExit() {
    if (platform::TickLock::HeldHere()) {
        return false;
    }
    return platform::tickLock.TryLockFor(std::chrono::milliseconds(100));
}

// The key up and the lines released on the keying register by one write each, without the
// tick lock and without touching the engine: the atomics of the register shadows and the
// device's own write are all it uses.
void ReleaseWithoutLock() {
    const std::uint16_t reg = keyerSettings.keyingRegister;
    const std::uint32_t value = platform::PortIn(reg);
    if (IsSerialRegister(reg)) {
        platform::PortOut(reg, static_cast<std::uint8_t>(
                                   ClearBitIn(value, Mask(DtrBit) | Mask(RtsBit) | Mask(Out2Bit))));
    } else if (IsParallelRegister(reg)) {
        platform::PortOut(
            reg, static_cast<std::uint8_t>(SetBitIn(
                     ClearBitIn(value, Mask(StrobeBit) | Mask(AutoFeedBit)), Mask(SelectInBit))));
    }
}

// The keying stage of every exit: the transmitter must never be left keyed.
//
// A crash runs this inside a signal handler, on whichever thread faulted, and that may be
// the tick thread in the middle of a tick or the foreground inside a held change. Taking the
// tick lock there could deadlock (the owner is the thread we interrupted) and is not
// async-signal-safe, and try_lock would not help when the lock is held, which is exactly
// the case that matters. So a crash takes no lock at all: it writes the key-up and released
// lines straight into the register (the shadow is an atomic; the device write is one system
// call) and then closes the devices, whose close drops the lines again. A tick that runs in
// between can only key the register again until the device closes a moment later; the
// engine's state is left alone, since its plain fields must not be written from a handler.
void ReleaseKeyingAtExit(platform::ExitReason reason) {
    if (reason == platform::ExitReason::Crash) {
        ReleaseWithoutLock();
        platform::CloseAllPortDevices(true);
        return;
    }
    if (TakeTicksForExit()) {
        StopSendingHeld();
        ReleaseForComHeld();
        ReleaseForLptHeld();
        platform::tickLock.unlock();
        RemoveEngine();
    } else {
        ReleaseWithoutLock();
    }
    platform::CloseAllPortDevices(false);
}

void RegisterExitHook() {
    platform::SetExitHook(platform::ExitStage::Keying, ReleaseKeyingAtExit);
}

} // namespace

const KeyingDriver ComDriver{ComKeyDot, ComKeyDash,   ComStop,      ComKeyUp,
                             nullptr,   ComKeyIsDown, nullptr};
const KeyingDriver LptDriver{LptKeyDot, LptKeyDash,   LptStop,      LptKeyUp,
                             nullptr,   LptKeyIsDown, nullptr};
const KeyingDriver NullDriver{NullKeyDot, NullKeyDash,   NullStop,      NullKeyUp,
                              nullptr,    NullKeyIsDown, nullptr};
const KeyingDriver TextDriver{NullKeyDot,   NullKeyDash,   TextStop,  TextKeyUp,
                              TextHandOver, NullKeyIsDown, TextKeyUp, TextIdle};

const KeyingDriver& ActiveDriver() {
    return selectedDriver != nullptr ? *selectedDriver : NullDriver;
}

void ReadPortTables() {
    const std::uint8_t equipment = platform::BiosDataByte(platform::EquipmentByteOffset);
    comCount = static_cast<std::uint8_t>(platform::SerialPortCount(equipment));
    if (comCount > 4) {
        comCount = 4;
    }
    lptCount = static_cast<std::uint8_t>(platform::ParallelPortCount(equipment));
    for (int i = 1; i <= 4; ++i) {
        ComBases[i] = i <= comCount ? platform::BiosDataWord(static_cast<std::uint16_t>(2 * i - 2))
                                    : std::uint16_t{0};
        LptBases[i] = i <= lptCount ? platform::BiosDataWord(static_cast<std::uint16_t>(2 * i + 6))
                                    : std::uint16_t{0};
    }
    RegisterExitHook();
}

LenStr<4> KeyingPortNameOf(std::uint16_t reg) {
    LenStr<4> name;
    for (int i = 1; i <= comCount; ++i) {
        if (static_cast<std::uint16_t>(reg - SerialRegisterOffset) == ComBases[i]) {
            name = PortNameOf("COM", i);
        }
    }
    for (int i = 1; i <= lptCount; ++i) {
        if (static_cast<std::uint16_t>(reg - ParallelRegisterOffset) == LptBases[i]) {
            name = PortNameOf("LPT", i);
        }
    }
    return name;
}

LenStr<4> IdentifyPort() {
    RegisterExitHook();
    const std::uint16_t reg = keyerSettings.keyingRegister;
    LenStr<4> name = KeyingPortNameOf(reg);
    const KeyingDriver* driver = nullptr;
    if (!name.Empty()) {
        driver = name.View().starts_with("COM") ? &ComDriver : &LptDriver;
    }
    if (driver != nullptr && !OpenDevice(reg, name, keyingPortState.startNotice)) {
        driver = nullptr;
        name.Clear();
    }
    platform::HoldTicks hold(platform::tickLock);
    if (driver == &LptDriver) {
        SetRegisterBit(StrobeBit);
        SetRegisterBit(SelectInBit);
    }
    if (driver != nullptr) {
        driver = DriverOfOpenPort(reg, driver == &ComDriver);
    }
    selectedDriver = driver;
    portName = name;
    return portName;
}

std::string_view KeyingPortNotice() {
    return keyingPortState.startNotice.View();
}

std::string_view PanelPortText(const LenStr<4>& name) {
    return name.Empty() ? NoPortText : name.View();
}

void KeyingDeviceEvent() {
    const std::uint16_t reg = keyerSettings.keyingRegister;
    const LenStr<4> name = portName;
    char text[ReasonSize] = "";
    LenStr<80> message = "  ";
    message.Append(name.View());
    if (platform::TakeKeyingDeviceFailure(reg, text, sizeof text)) {
        // As a port that cannot open: the keyer goes on with the side-tone only, and the
        // port command opens the device again once it is back.
        {
            platform::HoldTicks hold(platform::tickLock);
            selectedDriver = nullptr;
            portName.Clear();
            textDriverState = TextDriverState{};
        }
        message.Append(" przerwany: ");
        message.Append(std::string_view(text));
        ShowDeviceMessage(message.View());
        ShowPortInPanel();
        ReturnToLogWindow();
        return;
    }
    if (platform::TakeKeyingDeviceNotice(reg, text, sizeof text)) {
        message.Append(": ");
        message.Append(std::string_view(text));
        ShowDeviceMessage(message.View());
    }
}

void SelectComPort(char digit) {
    SelectPort(digit, true);
}

void SelectLptPort(char digit) {
    SelectPort(digit, false);
}

void ToggleRts() {
    if (!IsSerialRegister(keyerSettings.keyingRegister)) {
        return;
    }
    bool nowOn = false;
    {
        platform::HoldTicks hold(platform::tickLock);
        nowOn = !TestBit(platform::PortIn(keyerSettings.keyingRegister), Mask(RtsBit));
        if (nowOn) {
            SetRegisterBit(RtsBit);
        } else {
            ClearRegisterBit(RtsBit);
        }
    }
    WritePanelField(24, 7, nowOn ? "+12 V" : "0 V  ");
}

void ReleaseForCom() {
    platform::HoldTicks hold(platform::tickLock);
    ReleaseForComHeld();
}

void ReleaseForLpt() {
    platform::HoldTicks hold(platform::tickLock);
    ReleaseForLptHeld();
}

void StopSendingHeld() {
    StopMessageHeld();
    ActiveDriver().StopSending();
}

void StopSending() {
    platform::HoldTicks hold(platform::tickLock);
    StopSendingHeld();
}

void ResetKeyingDriver() {
    {
        platform::HoldTicks hold(platform::tickLock);
        selectedDriver = nullptr;
        portName.Clear();
        textDriverState = TextDriverState{};
    }
    comCount = 0;
    lptCount = 0;
    for (int i = 0; i < 5; ++i) {
        ComBases[i] = 0;
        LptBases[i] = 0;
    }
    keyingPortState = KeyingPortState{};
    RegisterExitHook();
}

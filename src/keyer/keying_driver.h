#pragma once
// The keying outputs: the serial and parallel ports the machine has, the keying register and
// its driver, the side-tone, RTS, and the release of the lines at the end.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// The element operations run at tick level; StopSending and KeyUp with the ticks held off.
struct KeyingDriver {
    void (*KeyDot)() = nullptr;
    void (*KeyDash)() = nullptr;
    void (*StopSending)() = nullptr;
    // The key up (the element being keyed ends), nothing else.
    void (*KeyUp)() = nullptr;
    // Only for a keying device that takes text: the character the engine starts, handed
    // to the device; false while the device is behind (the engine then waits a tick).
    bool (*HandOver)(char character) = nullptr;
    // Whether the key is down on the driver's register (always, for a driver that keys
    // nothing): the engine's ticks of an element that change nothing then can be slept
    // through.
    bool (*KeyIsDown)() = nullptr;
    // Only for a keying device that takes text: what it was given and has not keyed is
    // dropped, when the queue is replaced (the engine's own element ends as it would).
    void (*DropText)() = nullptr;
    // Only for a keying device that takes text: on every engine tick with the queue empty,
    // what the device said is read (a paddle breaking in on the last characters stops
    // there, and not the next message).
    void (*Idle)() = nullptr;
};

extern const KeyingDriver ComDriver;
extern const KeyingDriver LptDriver;
// The engine's stand-in while no port is selected: it counts the elements with the same
// timing and sounds the side-tone, and keys nothing (practice without a transmitter).
extern const KeyingDriver NullDriver;
// A COM port whose device takes text (a keyer in host mode, the radio's own keyer): the
// engine times the elements and sounds the side-tone as the NullDriver does, and hands every
// character to the device as it starts it.
extern const KeyingDriver TextDriver;
// The selected driver, or null before a port is identified. Changed together with
// keyingRegister, with the ticks held off.
extern const KeyingDriver* selectedDriver;
// The selected driver, or the NullDriver.
const KeyingDriver& ActiveDriver();

extern std::uint8_t comCount;
extern std::uint8_t lptCount;
extern std::uint16_t ComBases[5]; // 1-based
extern std::uint16_t LptBases[5];
// The name of the selected port ("COM1", "LPT2"), empty when none keys. Written only
// together with selectedDriver, with the ticks held off.
extern LenStr<4> portName;

// Reads the port counts and base addresses from the BIOS data area.
void ReadPortTables();
// The name of the port whose keying register this is ("COM1", "LPT2"), or empty.
LenStr<4> KeyingPortNameOf(std::uint16_t reg);
// Selects the driver of the keying register and opens its device; a device that cannot be
// opened leaves no driver, and KeyingPortNotice says why.
LenStr<4> IdentifyPort();
// The message of the start's keying port that could not be opened, or empty.
std::string_view KeyingPortNotice();
// What the status panel shows for the port: its name, or that no port keys.
std::string_view PanelPortText(const LenStr<4>& name);
// The foreground's answer to a port event (PortEventKey): a keying device that failed (a
// write or read refused, the line hung up) is said on the message line like a port that
// cannot open, closed, and its port shows BRAK until the port command opens it again; a
// device's notice (a keyer without echo, a stall) is said there.
void KeyingDeviceEvent();
void SelectComPort(char digit);
void SelectLptPort(char digit);
void ToggleRts();
void ReleaseForCom();
void ReleaseForLpt();
// The foreground's stop: the selected driver's StopSending with the ticks held off, or the
// same resets when no driver is selected.
void StopSending();
// The same for a caller that already holds the ticks off.
void StopSendingHeld();

// No ports, no driver, and the exit hook of the keying stage registered.
void ResetKeyingDriver();

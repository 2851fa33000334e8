#pragma once
// The keying outputs: the serial and parallel ports the machine has, the keying register and
// its driver, the side-tone, RTS, and the release of the lines at the end.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

struct KeyingDriver {
    void (*KeyDot)() = nullptr;
    void (*KeyDash)() = nullptr;
    void (*StopSending)() = nullptr;
};

extern const KeyingDriver ComDriver;
extern const KeyingDriver LptDriver;
// The selected driver, or null before a port is identified.
extern const KeyingDriver* selectedDriver;

extern std::uint8_t comCount;
extern std::uint8_t lptCount;
extern std::uint16_t ComBases[5]; // 1-based
extern std::uint16_t LptBases[5];
extern LenStr<4> portName;

// Reads the port counts and base addresses from the BIOS data area.
void ReadPortTables();
LenStr<4> IdentifyPort();
void SelectComPort(char digit);
void SelectLptPort(char digit);
void ToggleRts();
void ReleaseForCom();
void ReleaseForLpt();
// The foreground's stop: the selected driver's StopSending with the ticks held off, or the
// same resets when no driver is selected.
void StopSending();
// The command DZW with what follows it.
void SideToneCommand(std::string_view digits);

void ResetKeyingDriver();

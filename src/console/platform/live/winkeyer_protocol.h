#pragma once
// The host-mode protocol of a WinKeyer-compatible keyer, free of any device: the command
// bytes the program sends, the meaning of each byte the keyer sends back, and the count of
// characters given and echoed that paces the hand-over. The device code only moves bytes.
//
// The keyer sends three kinds of bytes: a status byte (110xxxxx: bit 4 WAIT, bit 2 BUSY,
// bit 1 BREAKIN, bit 0 XOFF, the buffer more than 2/3 full), sent whenever the status
// changes; a speed-pot byte (10xxxxxx), which the program ignores; and, with serial echo on,
// every character of the buffer as it is keyed.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::live::winkeyer {

constexpr std::uint8_t AdminCommand = 0x00; // followed by one of the admin codes
constexpr std::uint8_t AdminHostOpen = 0x02; // answered by the version byte
constexpr std::uint8_t AdminHostClose = 0x03;
constexpr std::uint8_t SetSpeed = 0x02;      // followed by the speed in WPM, at once
constexpr std::uint8_t ClearBuffer = 0x0A;   // drops the buffer and puts the key up
constexpr std::uint8_t SetMode = 0x0E;       // followed by the mode register
constexpr std::uint8_t BufferedSpeed = 0x1C; // followed by the speed, in the buffer's order
constexpr std::uint8_t CancelBufferedSpeed = 0x1E;
constexpr std::uint8_t ModeSerialEcho = 0x04; // mode register bit: echo what is keyed
constexpr std::uint8_t AdminEchoTest = 0x04;  // followed by a byte, which the keyer sends back
constexpr std::uint8_t RequestStatus = 0x15;  // answered by a status byte
constexpr std::uint8_t Nop = 0x13;            // does nothing; ends a command cut short
constexpr std::uint8_t SetPttTiming = 0x04;   // followed by the lead and the tail, in 10 ms
constexpr std::uint8_t SetPinConfig = 0x09;   // followed by the pin configuration
constexpr std::uint8_t PinPttEnable = 0x01;   // pin configuration: the PTT output keys
constexpr std::uint8_t PinSidetone = 0x02;    // pin configuration: the keyer's own side-tone
constexpr std::uint8_t PinKeyOut1 = 0x04;     // pin configuration: key output 1
constexpr std::uint8_t EchoTestByte = 0x55;
// The version byte of host open: 10..19 a first generation keyer (WK1), 20..29 the second
// (WK2), 30..39 the third (WK3); anything else is no version (a stray status byte is
// 110xxxxx, a speed-pot byte 10xxxxxx).
constexpr std::uint8_t MinVersion = 10;
constexpr std::uint8_t MaxVersion = 39;
// The generation of a version byte, 0 for a byte that is none.
int GenerationOf(std::uint8_t version);

constexpr int DefaultBaud = 1200;
constexpr std::uint8_t MinSpeedWpm = 5;
constexpr std::uint8_t MaxSpeedWpm = 99;
// Characters given and not yet echoed before the next one waits.
constexpr int MaxCharactersAhead = 2;
// Without a byte from the keyer for this long, what it was given counts as sent, so that a
// keyer that stopped echoing does not hold the sending up for good.
constexpr std::int64_t StallMillis = 3000;
// An XOFF holds the characters back this long; then the keyer's status is asked, and an
// XOFF that no status byte repeats within as long again is taken as gone.
constexpr std::int64_t XoffHoldMillis = 1000;

// The keyer's PTT output as we set it at every open, rather than as its memory holds it:
// keyed LEAD ms before the first element and held TAIL ms after the last (10 ms steps, up
// to 2550), or not keyed at all ("none", the transmitter switched by the key line alone).
struct PttTiming {
    bool enabled = true;
    int leadMs = 50;
    int tailMs = 50;
};
constexpr int MaxPttMillis = 2550;
// "LEAD:TAIL" in ms (each rounded up to 10 ms) or "none"; false for anything else.
bool ParsePttTiming(std::string_view text, PttTiming& timing);
// The bytes that set it: the PTT lead and tail, then the pin configuration (the PTT output
// when enabled, the keyer's own side-tone and key output 1). Returns their count (5).
std::size_t PttBytes(const PttTiming& timing, std::uint8_t (&bytes)[5]);

struct Status {
    bool xoff = false;
    bool breakIn = false;
    bool busy = false;
    bool wait = false;
};

enum class ByteKind : std::uint8_t { Status, SpeedPot, Echo };

ByteKind KindOf(std::uint8_t byte);
Status StatusOf(std::uint8_t byte); // for a status byte

// The characters given to the keyer and echoed by it, and its last status.
class EchoCount {
public:
    // A byte from the keyer at nowMillis; true when it reports the paddle breaking in (the
    // status changed to break-in) while characters given are pending or the keyer was busy
    // with them. A break-in while idle is the operator keying between messages.
    bool Take(std::uint8_t byte, std::int64_t nowMillis);
    void NoteGiven(std::int64_t nowMillis);
    // Whether another character may be given now. After the first stall (nothing heard
    // for StallMillis with characters waiting) the keyer is taken to give no echo, and the
    // characters go as the engine's clock gives them.
    bool CanTake(std::int64_t nowMillis);
    // Nothing given is waiting and the keyer is not keying.
    bool Idle() const { return Pending() == 0 && !status_.busy; }
    int Pending() const { return noEcho_ ? 0 : given_ - echoed_; }
    // The keyer's buffer was cleared: what was given will not be echoed.
    void Clear();
    const Status& LastStatus() const { return status_; }
    bool NoEcho() const { return noEcho_; }
    // True once, at the first stall without echo.
    bool TakeNoEchoNews();
    // True when the keyer's status should be asked now: an XOFF has held the characters back
    // for XoffHoldMillis (and again each XoffHoldMillis while it holds). True once per XOFF
    // through TakeXoffNews.
    bool StatusDue(std::int64_t nowMillis);
    bool TakeXoffNews();

private:
    int given_ = 0;
    int echoed_ = 0;
    Status status_;
    std::int64_t lastHeardMillis_ = 0;
    bool noEcho_ = false;
    bool noEchoNews_ = false;
    std::int64_t xoffSinceMillis_ = 0; // the XOFF's status byte, or the last ask
    bool statusAsked_ = false;         // asked since the last status byte
    bool xoffNews_ = false;
    bool xoffTold_ = false;            // this XOFF was told
};

} // namespace platform::live::winkeyer

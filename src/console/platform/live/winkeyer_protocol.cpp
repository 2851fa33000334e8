#include "console/platform/live/winkeyer_protocol.h"

namespace platform::live::winkeyer {

ByteKind KindOf(std::uint8_t byte) {
    if ((byte & 0xE0) == 0xC0) {
        return ByteKind::Status;
    }
    if ((byte & 0xC0) == 0x80) {
        return ByteKind::SpeedPot;
    }
    // 111xxxxx is no byte of the protocol; taken as an echo it only lets one more character
    // go, which the status bytes then hold back.
    return ByteKind::Echo;
}

int GenerationOf(std::uint8_t version) {
    return version >= MinVersion && version <= MaxVersion ? version / 10 : 0;
}

namespace {

// A whole number of ms from 0 to MaxPttMillis, rounded up to the keyer's 10 ms.
bool ParseMillis(std::string_view text, int& ms) {
    if (text.empty() || text.size() > 4) {
        return false;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > MaxPttMillis) {
        return false;
    }
    ms = (value + 9) / 10 * 10;
    return true;
}

} // namespace

bool ParsePttTiming(std::string_view text, PttTiming& timing) {
    if (text == "none") {
        timing = PttTiming{false, 0, 0};
        return true;
    }
    const std::size_t colon = text.find(':');
    PttTiming parsed;
    if (colon == std::string_view::npos || !ParseMillis(text.substr(0, colon), parsed.leadMs) ||
        !ParseMillis(text.substr(colon + 1), parsed.tailMs)) {
        return false;
    }
    timing = parsed;
    return true;
}

std::size_t PttBytes(const PttTiming& timing, std::uint8_t (&bytes)[5]) {
    bytes[0] = SetPttTiming;
    bytes[1] = static_cast<std::uint8_t>(timing.enabled ? timing.leadMs / 10 : 0);
    bytes[2] = static_cast<std::uint8_t>(timing.enabled ? timing.tailMs / 10 : 0);
    bytes[3] = SetPinConfig;
    bytes[4] = static_cast<std::uint8_t>((timing.enabled ? PinPttEnable : 0) | PinSidetone |
                                         PinKeyOut1);
    return sizeof bytes;
}

Status StatusOf(std::uint8_t byte) {
    Status status;
    status.xoff = (byte & 0x01) != 0;
    status.breakIn = (byte & 0x02) != 0;
    status.busy = (byte & 0x04) != 0;
    status.wait = (byte & 0x10) != 0;
    return status;
}

bool EchoCount::Take(std::uint8_t byte, std::int64_t nowMillis) {
    lastHeardMillis_ = nowMillis;
    switch (KindOf(byte)) {
    case ByteKind::Status: {
        const bool wasBreakIn = status_.breakIn;
        // The paddle stops our text only while there is text of ours: touched between two
        // messages it keys its own and must not cancel the next one.
        const bool sending = Pending() > 0 || status_.busy;
        const bool wasXoff = status_.xoff;
        status_ = StatusOf(byte);
        statusAsked_ = false;
        if (status_.xoff) {
            // A new XOFF, or one the keyer repeats: the hold starts again.
            xoffSinceMillis_ = nowMillis;
            xoffTold_ = xoffTold_ && wasXoff;
        }
        return status_.breakIn && !wasBreakIn && sending;
    }
    case ByteKind::SpeedPot:
        return false;
    case ByteKind::Echo:
        // An echo of a character given before a clear is not counted against later ones.
        if (echoed_ < given_) {
            ++echoed_;
        }
        return false;
    }
    return false;
}

void EchoCount::NoteGiven(std::int64_t nowMillis) {
    if (Pending() == 0) {
        lastHeardMillis_ = nowMillis; // the wait for its echo starts now
    }
    ++given_;
}

bool EchoCount::CanTake(std::int64_t nowMillis) {
    if (Pending() >= MaxCharactersAhead && nowMillis - lastHeardMillis_ > StallMillis) {
        echoed_ = given_;
        noEcho_ = true;
        noEchoNews_ = true;
    }
    return Pending() < MaxCharactersAhead && !status_.xoff;
}

bool EchoCount::TakeNoEchoNews() {
    const bool news = noEchoNews_;
    noEchoNews_ = false;
    return news;
}

bool EchoCount::StatusDue(std::int64_t nowMillis) {
    if (!status_.xoff || nowMillis - xoffSinceMillis_ < XoffHoldMillis) {
        return false;
    }
    if (statusAsked_) {
        // Asked a hold ago and no status byte since: the XOFF was stray.
        status_.xoff = false;
        statusAsked_ = false;
        return false;
    }
    statusAsked_ = true;
    xoffSinceMillis_ = nowMillis;
    if (!xoffTold_) {
        xoffTold_ = true;
        xoffNews_ = true;
    }
    return true;
}

bool EchoCount::TakeXoffNews() {
    const bool news = xoffNews_;
    xoffNews_ = false;
    return news;
}

void EchoCount::Clear() {
    given_ = 0;
    echoed_ = 0;
    status_.xoff = false;
    status_.busy = false;
    statusAsked_ = false;
    xoffTold_ = false;
}

} // namespace platform::live::winkeyer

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
        status_ = StatusOf(byte);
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
    }
    return Pending() < MaxCharactersAhead && !status_.xoff;
}

void EchoCount::Clear() {
    given_ = 0;
    echoed_ = 0;
    status_.xoff = false;
    status_.busy = false;
}

} // namespace platform::live::winkeyer

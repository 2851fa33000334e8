#include "platform/net/line_splitter.h"

namespace platform::net {
namespace {

constexpr std::uint8_t Iac = 255, Sb = 250, Se = 240, Will = 251, Dont = 254;

} // namespace

void LineSplitter::DropPending() {
    length = 0;
    cut = false;
    binary = false;
}

bool LineSplitter::TakeTelnet(std::uint8_t byte) {
    switch (telnet) {
    case 0:
        if (byte == Iac) {
            telnet = 1;
            return true;
        }
        return false;
    case 1:
        if (byte == Iac) { // an escaped 255 is data
            telnet = 0;
            return false;
        }
        telnet = byte == Sb ? 3 : byte >= Will && byte <= Dont ? 2 : 0;
        return true;
    case 2: // the option of WILL, WONT, DO, DONT
        telnet = 0;
        return true;
    case 3:
        if (byte == Iac) {
            telnet = 4;
        }
        return true;
    default: // after IAC in a subnegotiation: SE ends it
        telnet = byte == Se ? 0 : 3;
        return true;
    }
}

void LineSplitter::Append(std::uint8_t byte) {
    // A CR is kept only as the possible end of the line; one inside a line counts as nothing.
    if (length > 0 && text[length - 1] == '\r') {
        --length;
    }
    if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F) {
        binary = true;
        return;
    }
    if (length == MaxLineLength) {
        cut = cut || byte != '\r';
        return;
    }
    text[length++] = static_cast<char>(byte);
}

} // namespace platform::net

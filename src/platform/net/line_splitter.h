#pragma once
// The bytes of a telnet connection cut into lines, pure: telnet's commands (IAC sequences)
// are taken out, a line ends at LF (a CR before it is dropped), and a line longer than
// MaxLineLength keeps its first MaxLineLength characters and is marked cut; the rest of it is
// skipped up to its end. Control bytes other than tab mark a line binary. Nothing allocated.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::net {

struct LineSplitter {
    static constexpr std::size_t MaxLineLength = 255;

    // Feeds bytes; for every line completed calls onLine(text, cut, binary).
    template <typename OnLine> void Feed(const std::uint8_t* bytes, std::size_t count, OnLine&& onLine);
    // The text of the line begun and not ended (a prompt waiting for an answer).
    std::string_view Pending() const { return {text, length}; }
    // Forgets the line begun, once it has been taken as a prompt.
    void DropPending();
    void Reset() { *this = LineSplitter{}; }

    char text[MaxLineLength] = {};
    std::size_t length = 0;
    bool cut = false;
    bool binary = false;
    // Telnet command state: 0 data, 1 after IAC, 2 after IAC and an option verb, 3 inside a
    // subnegotiation, 4 after IAC inside one.
    std::uint8_t telnet = 0;

private:
    bool TakeTelnet(std::uint8_t byte); // true when the byte belongs to a command
    void Append(std::uint8_t byte);
};

template <typename OnLine>
void LineSplitter::Feed(const std::uint8_t* bytes, std::size_t count, OnLine&& onLine) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (TakeTelnet(byte)) {
            continue;
        }
        if (byte == '\n') {
            std::size_t n = length;
            if (n > 0 && text[n - 1] == '\r' && !cut) {
                --n;
            }
            onLine(std::string_view(text, n), cut, binary);
            DropPending();
            continue;
        }
        Append(byte);
    }
}

} // namespace platform::net

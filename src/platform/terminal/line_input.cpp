/*
 * Line editing on top of ReadKey and WriteChar, shared by the text and number readers.
 * ReadTypedLine keeps its length in step with the echo on the screen, so each erase removes one
 * character from both. The results carry a length and no terminating zero.
 */
#include "platform/terminal/line_input.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/keyboard.h"
#include "platform/files/number_text.h"
#include "platform/terminal/text_output.h"

namespace platform {
namespace {

void EraseLastEcho() {
    WriteChar('\b');
    WriteChar(' ');
    WriteChar('\b');
}

// Reads a line of at most typedLimit characters into line; its length.
std::size_t ReadTypedLine(char (&line)[MaxLineInput], std::size_t typedLimit) {
    typedLimit = std::min(typedLimit, MaxLineInput);
    std::size_t length = 0;
    for (;;) {
        const std::uint8_t c = ReadKey();
        // The second read is needed even though its value is unused: left pending, the scan code
        // of Up, 48h, would be typed into the line as 'H'.
        if (c == 0) {
            ReadKey(); // an extended key's scan code: ignored
            continue;
        }
        if (c == KeyEnter) {
            EndLine();
            break;
        }
        if (c == KeyBackspace) {
            if (length > 0) {
                --length;
                EraseLastEcho();
            }
            continue;
        }
        if (c == KeyEsc) {
            while (length > 0) {
                --length;
                EraseLastEcho();
            }
            continue;
        }
        // Once the line is full, further characters are neither stored nor echoed; control
        // characters not handled above are ignored too.
        if (c >= ' ' && length < typedLimit) {
            line[length++] = static_cast<char>(c);
            WriteChar(static_cast<char>(c));
        }
    }
    return length;
}

} // namespace

std::size_t ReadLineInput(char* buffer, std::size_t capacity) {
    char line[MaxLineInput];
    // The cut comes after typing: with a capacity of 3, ABCDE is echoed whole and ABC is returned.
    const std::size_t n = std::min(ReadTypedLine(line, MaxLineInput), capacity);
    std::memcpy(buffer, line, n);
    return n;
}

std::size_t ReadBoundedLineInput(char* buffer, std::size_t capacity) {
    char line[MaxLineInput];
    // Here the capacity limits the typing itself, so D and E would not appear, and n cannot exceed
    // the buffer.
    const std::size_t n = ReadTypedLine(line, capacity);
    std::memcpy(buffer, line, n);
    return n;
}

std::optional<std::int64_t> ReadLineNumber() {
    char line[MaxLineInput];
    const std::string_view text(line, ReadLineInput(line, MaxLineInput));
    // Only the first word counts: " 12 34" has start 1 and end 3, so "12" is parsed. An empty or
    // blank line gives no number.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t end = text.find(' ', start);
    return ParseInteger(text.substr(start, end == std::string_view::npos ? end : end - start));
}

} // namespace platform

#include "console/input_line.h"

#include "console/cells.h"
#include "console/keys.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"

namespace {

constexpr char SolidBlock = '\xDB';
constexpr std::uint8_t KeyExtended = 0;

// The field as a bar of solid blocks in the window's background colour, with the text over it
// and, while typing goes on, "_" at the insertion point.
void DrawField(int x, int y, int maxLength, std::string_view text, bool withMark,
               std::uint8_t attribute) {
    WriteRunAt(x, y, maxLength + 1, SolidBlock, static_cast<std::uint8_t>(attribute >> 4));
    WriteTextAt(x, y, text, attribute);
    if (withMark) {
        WriteTextAt(x + static_cast<int>(text.size()), y, "_", attribute);
    }
}

// One character; an extended key reads as 0 and its scan code is discarded with whatever
// else is waiting.
std::uint8_t ReadCharacter() {
    const std::uint8_t character = platform::ReadKey();
    if (character == KeyExtended) {
        FlushKeys();
    }
    return character;
}

} // namespace

void InputLine(LenStr<255>& result, int x, int y, int maxLength, std::string_view initialText) {
    const std::uint8_t attribute = platform::TextAttribute();
    LenStr<255> text = initialText;

    DrawField(x, y, maxLength, text, true, attribute);
    std::uint8_t key = ReadCharacter();
    // Typing at once replaces the offered text; Backspace or an extended key keeps it.
    if (key != KeyExtended && key != KeyBackspace && key != KeyEnter && key != KeyEsc) {
        text = std::string_view(reinterpret_cast<const char*>(&key), 1);
    }
    for (;;) {
        if (key == KeyEnter) {
            break;
        }
        if (key == KeyEsc) {
            text.Clear();
            break;
        }
        DrawField(x, y, maxLength, text, true, attribute);
        key = ReadCharacter();
        if (key == KeyBackspace) {
            text.Delete(text.Length());
        } else if (key >= KeySpace) {
            text.Append(static_cast<char>(key));
        }
        // The field holds the last maxLength characters typed.
        while (static_cast<int>(text.Length()) > maxLength && !text.Empty()) {
            text.Delete(1);
        }
    }
    result = text;
    DrawField(x, y, maxLength, text, false, attribute);
}

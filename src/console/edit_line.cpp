/*
 * Edits one line of text in place, key by key, until a key ends it. A 1-based index runs beside
 * the screen cursor, whose column is x + index - 1. Plain keys are handled in the first half of
 * the loop and extended keys in the scan code switch, and result tells the caller how the edit
 * ended.
 */
#include "console/edit_line.h"

#include <algorithm>

#include "console/keys.h"
#include "platform/terminal/text_output.h"
#include "console/text_utils.h"

bool lineEdited = false;

namespace {

void WriteBlanks(int count) {
    for (int i = 0; i < count; ++i) {
        platform::WriteChar(' ');
    }
}

} // namespace

// Changes go straight into text, so leaving with Esc does not bring the old content back; a caller
// that needs it keeps a copy.
void EditLine(int x, int y, int maxLen, LenStr<35>& text, EditLineResult& result) {
    maxLen = std::clamp(maxLen, 0, static_cast<int>(LenStr<35>::capacity));
    // The loop runs while result is None, so a value left from an earlier call would end it at
    // once.
    result = EditLineResult::None;
    platform::GoTo(x, y);
    if (!text.Empty()) {
        platform::WriteText(text.View());
    } else {
        WriteBlanks(maxLen);
    }
    platform::GoTo(x, y);
    int index = 1; // 1-based position in the text

    while (result == EditLineResult::None) {
        const KeyCode key = ReadKeyCode();
        if (!IsExtendedKey(key)) {
            const auto c = static_cast<unsigned char>(UpperLatinChar(static_cast<char>(key)));
            if (c == KeyEnter) {
                result = EditLineResult::Enter;
            } else if (c == KeyEsc) {
                result = EditLineResult::Esc;
            } else if (c == KeyTab) {
                result = EditLineResult::Tab;
            } else if (c == ' ' || (c >= 38 && c <= 170)) {
                if (static_cast<int>(text.Length()) < maxLen) {
                    lineEdited = true;
                    // Typing overwrites the character at the index; past the end it appends.
                    const auto position =
                        std::min<std::size_t>(static_cast<std::size_t>(index), text.Length() + 1);
                    // With ABC and index 2, typing X deletes B and inserts X, giving AXC; the
                    // cursor goes to x + 2 and the index becomes 3.
                    text.Delete(position);
                    text.Insert(position, static_cast<char>(c));
                    platform::GoTo(x, y);
                    platform::WriteText(text.View());
                    platform::GoTo(x + index, y);
                    ++index;
                }
            } else if (c == KeyBackspace) {
                // Removes the last character wherever the cursor stands.
                text.Delete(text.Length());
                platform::GoTo(x, y);
                // The whole field is blanked, since the shorter text would leave the removed
                // character on the screen.
                WriteBlanks(maxLen);
                index = static_cast<int>(text.Length()) + 1;
                platform::GoTo(x, y);
                platform::WriteText(text.View());
            }
            continue;
        }
        switch (ScanCodeOf(key)) {
        case 10:
            result = EditLineResult::Esc;
            break;
        case scan::Delete:
            text.Delete(static_cast<std::size_t>(index));
            platform::GoTo(x, y);
            platform::WriteText(text.View());
            // Wipes the cell freed when the rest moved left: ABC with B deleted is written as AC
            // and a blank.
            platform::WriteChar(' ');
            platform::GoTo(x + index - 1, y);
            break;
        case scan::Left:
            if (index > 1) {
                --index;
            }
            platform::GoTo(x + index - 1, y);
            break;
        case scan::Right:
            // The index may pass the end of the text, up to maxLen; a character typed there is
            // appended.
            if (index < maxLen) {
                ++index;
            }
            platform::GoTo(x + index - 1, y);
            break;
        case scan::Up:
            result = EditLineResult::Up;
            break;
        case scan::Down:
            result = EditLineResult::Down;
            break;
        default:
            break;
        }
    }
}

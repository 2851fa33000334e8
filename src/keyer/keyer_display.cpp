#include "keyer/keyer_display.h"

#include "console/message_line.h"
#include "platform/terminal/text_output.h"

namespace {

constexpr int PanelLeft = 2, PanelTop = 1, PanelRight = 60, PanelBottom = 7;
constexpr int Red = 4, White = 15;

} // namespace

void WritePanelField(int column, int row, std::string_view text) {
    int x = 1, y = 1;
    LogWindowCursor(x, y);
    platform::SetTextColor(White);
    platform::SetTextBackground(Red);
    platform::SetWindow(PanelLeft, PanelTop, PanelRight, PanelBottom);
    platform::GoTo(column, row);
    // Never past the panel's edge: a wrap would scroll the panel.
    const int room = PanelRight - PanelLeft + 1 - column;
    platform::WriteText(text.substr(0, room > 0 ? static_cast<std::size_t>(room) : 0));
    ReturnToLogWindow(x, y);
}

LenStr<20> DecimalText(std::int64_t value) {
    char digits[20];
    int count = 0;
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && count < 19);
    LenStr<20> text;
    if (value < 0) {
        text.Append('-');
    }
    while (count > 0) {
        text.Append(digits[--count]);
    }
    return text;
}

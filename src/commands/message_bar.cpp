#include "commands/message_bar.h"

#include "platform/terminal/text_output.h"
#include "console/text_utils.h"
#include "keyer/keyer_display.h"

namespace {

constexpr int BarRow = 21, BarLeft = 14;
constexpr int Magenta = 5, White = 15;

} // namespace

void ShowMessageBar(std::string_view text) {
    const LenStr<35> cut = text;
    // One cell wider than the blank and the text, so the last character never scrolls it.
    const int right = BarLeft + 1 + static_cast<int>(cut.Length());
    platform::SetWindow(BarLeft, BarRow, right, BarRow);
    platform::SetTextBackground(Magenta);
    platform::SetTextColor(White);
    platform::ClearWindow();
    platform::WriteChar(' ');
    platform::WriteText(UpperLatin(cut).View());
    ReturnToLogWindow();
}

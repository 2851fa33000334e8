#include "commands/message_bar.h"

#include "console/platform/text_output.h"
#include "console/text_utils.h"
#include "keyer/keyer_display.h"

namespace {

constexpr int BarRow = 21, BarLeft = 14;
constexpr std::size_t MaxBarText = 35;
constexpr int Magenta = 5, White = 15;
constexpr platform::WindowRect LogWindow{1, 8, 59, 18};

} // namespace

void ShowMessageBar(std::string_view text) {
    // The cursor goes back where it stood in the log window.
    const bool inLog = platform::CurrentWindow() == LogWindow;
    const int x = inLog ? platform::WhereX() : 1;
    const int y = inLog ? platform::WhereY() : 1;

    const LenStr<MaxBarText> shown = UpperLatin(LenStr<MaxBarText>(text));
    platform::SetWindow(BarLeft, BarRow, BarLeft + 1 + static_cast<int>(shown.Length()), BarRow);
    platform::SetTextBackground(Magenta);
    platform::SetTextColor(White);
    platform::ClearWindow();
    // The bar is one cell wider than the blank and the text, so the row never scrolls.
    platform::WriteChar(' ');
    platform::WriteText(shown.View());
    ReturnToLogWindow(x, y);
}

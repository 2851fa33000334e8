/*
 * Replaces one of the ten CW messages by a text typed in a window, with the macro help shown
 * beside it. EditCwBuffer gets the buffer number from the scan code, shows the present text, reads
 * the new one and stores it in CwBuffers. ShowMacroHelp leaves its window open, so the editor pops
 * two windows at the end, its own and then the help.
 */
#include "keyer/cw_buffer_editor.h"

#include <string_view>

#include "console/input_line.h"
#include "console/keys.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_display.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"

void ShowMacroHelp() {
    PushWindow(53, 13, 78, 20, " POMOC MACRO ", 10, 12);
    platform::ClearWindow();
    constexpr std::string_view Lines[] = {"  %1  =  JEGO_ZNAK",   "  %2  =  RST_NADANY",
                                          "  %3  =  NR_KOLEJNY",  " --------------------",
                                          "  +   =  akcel WLACZ", "  -   =  akcel WYLACZ"};
    int row = 1;
    for (std::string_view line : Lines) {
        platform::GoTo(1, row++);
        platform::WriteText(line);
    }
}

void EditCwBuffer(std::uint8_t scanCode) {
    // Scan code 0x54 gives buffer 1 and 0x5D gives buffer 10. Other codes return before a window
    // is pushed, so there is nothing to pop for them.
    const int number = scanCode - 0x53;
    if (number < 1 || number > 10) {
        return;
    }
    ShowMacroHelp();
    const LenStr<2> digits = DecimalText(number).View();
    LenStr<20> title = " CW BUFFER F";
    title.Append(digits.View());
    title.Append(" ");
    PushWindow(9, 21, 69, 24, title.View(), 10, 12);
    platform::ClearWindow();
    LenStr<80> line = " Obecny tekst F";
    line.Append(digits.View());
    line.Append(" - ");
    line.Append(CwBuffers[number].View());
    platform::GoTo(1, 1);
    platform::WriteText(line.View());
    line = " Nowy tekst F";
    line.Append(digits.View());
    line.Append("   -");
    platform::GoTo(1, 2);
    platform::WriteText(line.View());

    HideCursor();
    LenStr<255> typed;
    InputLine(typed, 21, 2, 35, "");
    LenStr<35> text = UpperLatin(typed).View();
    NormalCursor();

    // An empty entry keeps the old message, so a buffer cannot be emptied here; for F10 it also
    // prevents a text of '####' alone.
    if (!text.Empty()) {
        if (number == 10) {
            // F10 sends the call as far as it was typed, then in up to four rounds what was
            // typed meanwhile: '####' right after the first %1, or at the start of a text
            // without %1, so that the groups never split a character of the text.
            LenStr<35> cleaned = RemoveChar(text, '#');
            // A typed '#' is already gone, so exactly one group results: "%1 %2" becomes "%1####
            // %2", and "TU" becomes "####TU".
            const std::size_t mark = cleaned.View().find("%1");
            const std::size_t at = mark == std::string_view::npos ? 0 : mark + 2;
            LenStr<70> joined = cleaned.View().substr(0, at);
            joined.Append("####");
            joined.Append(cleaned.View().substr(at));
            text = joined.View();
        }
        // Taken only now, so the ticks run on while the operator types and stop just for the copy,
        // which tick code must not see half done.
        platform::HoldTicks hold(platform::tickLock);
        CwBuffers[number] = text;
    }
    PopWindow();
    PopWindow();
}

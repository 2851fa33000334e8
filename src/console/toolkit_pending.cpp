// Temporary stand-ins for the console toolkit while it is being written; removed when the
// toolkit lands.
#include "console/cells.h"
#include "console/chooser.h"
#include "console/dialog.h"
#include "console/input_line.h"
#include "console/keys.h"
#include "console/screen_saver.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "console/window_state.h"
#include "console/platform/keyboard.h"

// A first byte of 0 announces an extended key, and its second byte must be read in the same call:
// left waiting, it would come back next time as an ordinary character.
KeyCode ReadKeyCode() {
    const std::uint8_t c = platform::ReadKey();
    return c != 0 ? c : ExtendedKey(platform::ReadKey());
}
// Goes through ReadKeyCode so that both bytes of an extended key are dropped together. With
// nothing waiting it returns at once.
void FlushKeys() {
    while (platform::KeyPressed()) {
        ReadKeyCode();
    }
}
void HideCursor() {}
void NormalCursor() {}
void WriteTextAt(int, int, std::string_view, std::uint8_t) {}
void WriteRunAt(int, int, int, char, std::uint8_t) {}
void FillWindow(char, std::uint8_t) {}
// Zero agrees with the empty copy routines below: a caller that sizes its buffer by this has no
// cells to keep or put back.
std::uint16_t WindowBytes() { return 0; }
void CopyWindowOut(std::uint8_t*) {}
void CopyWindowIn(const std::uint8_t*) {}
void ToggleCell(int, int, std::uint8_t) {}
void ToggleRow(int, int, int, std::uint8_t) {}
void SaveWindowState(WindowState&) {}
void RestoreWindowState(const WindowState&) {}
const FrameChars SingleFrame = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9";
const FrameChars DoubleFrame = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
void FrameWindow(std::string_view, FrameChars, std::uint8_t, std::uint8_t) {}
void UnframeWindow() {}
void DrawDoubleBox(int, int, int, int, int) {}
void ResetWindowStack() {}
void PushWindow(int, int, int, int, std::string_view, std::uint8_t, std::uint8_t) {}
void PopWindow() {}
void SetTopFrame(bool) {}
std::uint16_t WindowStackCount() { return 0; }
DialogSlot sharedDialogSlot;
void OpenDialog(int, int, int, int, std::string_view, FrameChars, DialogSlot&) {}
void CloseDialog(DialogSlot&) {}
// Answers the initial row without reading a key. The row is narrowed to eight bits, so it must lie
// within -128..127.
std::int8_t ChooseRow(int, int, int, int, int initialRow, std::uint8_t, std::string_view) {
    return static_cast<std::int8_t>(initialRow);
}
std::int8_t ChooseRowOrKeep(int, int, int, int, int initialRow, std::uint8_t, std::string_view) {
    return static_cast<std::int8_t>(initialRow);
}
void InputLine(LenStr<255>& result, int, int, int, std::string_view initialText) {
    result = initialText;
}
char UpperLatinChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
// Only the character is upper-cased, so letters in hotKeys must be capitals to match. With "ABC"
// and 'b', find gives 1 and the result is 2; a repeated key gives its first position.
int HotKeyIndex(std::string_view hotKeys, char character) {
    const auto p = hotKeys.find(UpperLatinChar(character));
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}
LenStr<255> RealToText(double, int, int) { return {}; }
void SaveScreen() {}
void RestoreScreen() {}
void RunScreenSaver(std::string_view) {}

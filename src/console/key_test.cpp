/*
 * Runs a window in which the keys pressed are listed and ticked off against the key table, until
 * Esc comes three times in a row. One KeyTestState carries it all: the loop in RunKeyTest puts a
 * key into its ring and its marks, and DrawInterior rebuilds the whole list from that state before
 * the next wait. Once the screen is restored, Report turns the same marks into the program's exit
 * message.
 */
#include "console/key_test.h"

#include <array>

#include "console/keys.h"
#include "platform/process/exit_path.h"
#include "platform/terminal/pc_key_names.h"
#include "platform/terminal/text_output.h"
#include "console/window_stack.h"

namespace platform::live {
namespace {

// The window and its interior, 1-based screen coordinates.
constexpr int Left = 15, Top = 3, Right = 66, Bottom = 23;
// The interior has 23 - 3 - 1 = 19 rows; less the three text rows, 16 remain for keys.
constexpr int ListRows = Bottom - Top - 1 - 3; // below two lines of help and the count
constexpr std::uint8_t Background = 0x1F;       // white on blue
constexpr std::uint8_t TitleAttribute = 0x1E;   // yellow on blue
constexpr std::uint8_t KeyAttribute = 0x1E;
constexpr std::uint8_t NewestAttribute = 0x70;  // black on grey, the key just pressed
constexpr std::size_t ReportWidth = 78;

// keys is a ring: the press with index n, counted from 0, lies in slot n % ListRows, while count
// is the total of presses and does not wrap with it.
struct KeyTestState {
    std::array<KeyCode, ListRows> keys{};
    int count = 0;
    KeyTableMarks marks;
};

void DrawInterior(const KeyTestState& state) {
    SetWindow(Left + 1, Top + 1, Right - 1, Bottom - 1);
    SetTextAttribute(Background);
    GoTo(2, 1);
    WriteText("Press the keys to test; each shows its PC name");
    GoTo(2, 2);
    WriteText("and code. Esc three times in a row leaves.");
    GoTo(2, 3);
    WriteText("Keys the program uses seen:");
    WriteNumber(state.marks.SeenCount(), 4);
    WriteText(" of");
    WriteNumber(state.marks.TableCount(), 3);
    // After 20 presses first is 4: the 16 rows show presses 5 to 20, and index 16 is read from
    // slot 0, where it replaced the first press.
    const int first = state.count > ListRows ? state.count - ListRows : 0;
    for (int row = 0; row < ListRows; ++row) {
        GoTo(1, row + 4);
        SetTextAttribute(Background);
        ClearToEndOfLine();
        const int index = first + row;
        if (index >= state.count) {
            continue;
        }
        // The running number tells two presses of the same key apart.
        GoTo(2, row + 4);
        WriteNumber(index + 1, 5);
        GoTo(9, row + 4);
        SetTextAttribute(index == state.count - 1 ? NewestAttribute : KeyAttribute);
        const KeyName label = PcKeyLabel(state.keys[static_cast<std::size_t>(index % ListRows)]);
        WriteText(label.View());
    }
}

} // namespace

int KeyTableMarks::SeenCount() const {
    int seen = 0;
    for (KeyCode key : KeyTableKeys()) {
        seen += seen_.test(key) ? 1 : 0;
    }
    return seen;
}

int KeyTableMarks::TableCount() const { return static_cast<int>(KeyTableKeys().size()); }

std::string KeyTableMarks::Report() const {
    if (SeenCount() == TableCount()) {
        return "The key test saw every key the program uses.\n";
    }
    std::string report = "Keys the program uses that the key test never saw (the README's\n"
                         "section Terminals tells how to free them):\n";
    std::string line = " ";
    for (KeyCode key : KeyTableKeys()) {
        if (seen_.test(key)) {
            continue;
        }
        const KeyName name = PcKeyName(key);
        // The two ones are the blank before the name and the comma after it: at 70 characters a
        // name of 6 still fits (78), one of 7 starts a new line.
        if (line.size() + 1 + name.length + 1 > ReportWidth) {
            report += line + "\n";
            line = " ";
        }
        line += " ";
        line += name.View();
        line += ",";
    }
    // At least one key is missing here, as a full count returned early, so this replaces the comma
    // behind the last name.
    line.back() = '.';
    return report + line + "\n";
}

void RunKeyTest() {
    SetWindow(1, 1, ScreenColumns, ScreenRows);
    SetTextAttribute(0x07);
    ClearWindow();
    HideCursor();
    PushWindow(Left, Top, Right, Bottom, " Key test ", TitleAttribute, Background);
    SetWindow(Left + 1, Top + 1, Right - 1, Bottom - 1);
    SetTextAttribute(Background);
    ClearWindow();

    KeyTestState state;
    int escapes = 0;
    while (escapes < 3) {
        DrawInterior(state);
        const KeyCode key = ReadKeyCode();
        state.keys[static_cast<std::size_t>(state.count % ListRows)] = key;
        ++state.count;
        state.marks.Mark(key);
        // Any other key starts the count again: Esc, Esc, F1, Esc leaves it at 1.
        escapes = key == KeyEsc ? escapes + 1 : 0;
    }
    PopWindow();
    SetWindow(1, 1, ScreenColumns, ScreenRows);
    RestoreStartupAttribute();
    ClearWindow();
    NormalCursor();
    // Shown once the terminal is given back, so that it stays on the operator's screen.
    SetExitMessage(state.marks.Report());
}

} // namespace platform::live

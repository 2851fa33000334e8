#include "reports/contest_archive_chooser.h"

#include <algorithm>

#include "console/cells.h"
#include "console/dialog.h"
#include "console/keys.h"
#include "platform/files/files.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_output.h"
#include "console/text_utils.h"
#include "console/window_state.h"
#include "reports/dos_name.h"

namespace {

constexpr int NamesPerRow = 5;
constexpr int MaxNameRows = 11;
constexpr int ColumnStep = 14, FirstColumn = 3;
constexpr std::uint8_t NameAttribute = 14; // yellow on black
// Every file, whatever its attributes, and no directory: a directory named X.PAR is no
// contest, and choosing it would stop the program.
constexpr std::uint8_t FileAttributes = platform::AttributeAny & ~platform::AttributeDirectory;
constexpr std::string_view PagePrompt = "dalej: Enter, albo wpisz nazwe";

int CountEntries(std::string_view pattern) {
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    int count = 0;
    for (bool found = search.First(pattern, FileAttributes, entry); found;
         found = search.Next(entry)) {
        ++count;
    }
    return count;
}

void WriteFreeSpace(int row, std::uint8_t textAttribute) {
    // -1 from a drive that cannot tell gives 0, as the integer division does.
    const std::int64_t freeKb = platform::FreeDiskBytes() / 1000;
    LenStr<255> text = RealToText(static_cast<double>(freeKb), 8, 0);
    text.Append(" kB wolnych na dysku");
    WriteTextAt(2, row, text.View(), textAttribute);
}

// Between two pages of names: the prompt on the free-space row and a key. A character that
// begins a name ends the list and is given back to the name prompt that follows; any other
// key shows the next page.
bool NextPageWanted(int row, std::uint8_t textAttribute) {
    WriteFreeSpace(row, textAttribute);
    const int width = platform::CurrentWindow().Width();
    WriteTextAt(std::max(31, width - static_cast<int>(PagePrompt.size())), row, PagePrompt,
                textAttribute);
    const KeyCode key = ReadKeyCode();
    if (!IsExtendedKey(key) && key > ' ') {
        platform::PutBackCharacter(static_cast<std::uint8_t>(key));
        return false;
    }
    return true;
}

} // namespace

void ShowContestArchive(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                        std::string_view pattern, std::uint8_t textAttribute) {
    const int rows = std::min((CountEntries(pattern) + NamesPerRow - 1) / NamesPerRow, MaxNameRows);
    OpenDialog(x1, y1, x2, y1 + rows + 2, " ARCHIWUM ZAWODOW TALMIR ", DoubleFrame,
               sharedDialogSlot);
    platform::ClearWindow();

    // Names in reading order, five to a row; a directory with more than fits the window is
    // shown in pages of eleven rows, a key between pages.
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    int row = 1, column = 0;
    for (bool found = search.First(pattern, FileAttributes, entry); found;
         found = search.Next(entry)) {
        const std::string_view name = entry.name.View();
        if (!name.empty() && name.front() == '.') {
            continue;
        }
        if (row > rows) {
            if (!NextPageWanted(rows + 1, textAttribute)) {
                break;
            }
            platform::ClearWindow();
            row = 1;
        }
        WriteTextAt(column * ColumnStep + FirstColumn, row, DosBaseName(name), NameAttribute);
        if (++column == NamesPerRow) {
            column = 0;
            ++row;
        }
    }
    // The last page, or the one the operator began typing on, without the prompt.
    platform::GoTo(1, rows + 1);
    platform::ClearToEndOfLine();
    WriteFreeSpace(rows + 1, textAttribute);
}

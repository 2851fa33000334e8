/*
 * Loads the counties and special stations of the multiplier file, keeps the multipliers worked and
 * draws the windows that show them. LoadCountyFile empties the tables before it fills the county
 * part; the Mark functions then put each new county or square into the first empty entry and raise
 * multiplierCount. Entries are numbered from 1 and filled without gaps, because the lookups of
 * worked multipliers take the first empty entry as the end. Counties and big squares share the
 * same storage, so marking both without ClearWorkedTable in between would mix them.
 */
#include "scoring/multipliers.h"

#include "console/dialog.h"
#include "console/keys.h"
#include "platform/files/text_file.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "editor/field_editors.h"

CountyTable countyTable;
WorkedTable workedTable;
// One count for both bands: a county worked on band 1 and again on band 2 adds 2.
std::uint16_t multiplierCount = 0;

namespace {

// The table limits. Lines of the file beyond them are read and ignored, and a big square
// beyond the 160th is not registered, so nothing is ever written past the tables and every
// count stays within them.
constexpr int MaxCounties = 80;
constexpr int MaxSpecials = 50;
constexpr int WorkedRowEntries = 80;
// The two rows read as one list: Entry(80) is rows[1][80] and Entry(81) is rows[2][1].
constexpr int MaxBigSquares = 2 * WorkedRowEntries;

constexpr std::size_t FileLineChars = 30;
constexpr int ListLines = 22;

// Characters first..last (1-based) of a text, as far as it reaches.
std::string_view CharsOf(std::string_view text, std::size_t first, std::size_t last) {
    if (first > text.size()) {
        return {};
    }
    return text.substr(first - 1, last - first + 1);
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

void AddSpecialStation(std::string_view line) {
    if (countyTable.specialCount >= MaxSpecials) {
        return;
    }
    SpecialStation& special = countyTable.specials[++countyTable.specialCount];
    special.call.Clear();
    // Blanks are dropped here because ApplySpecialRules drops them from the logged call before it
    // compares the two.
    for (char c : CharsOf(line, 1, 14)) {
        if (c != ' ') {
            special.call.Append(c);
        }
    }
    // The points are the single digit in column 15; a line that ends earlier, or has another
    // character there, gives 0.
    const char digit = line.size() >= 15 ? line[14] : ' ';
    special.points = static_cast<std::int16_t>(digit >= '0' && digit <= '9' ? digit - '0' : 0);
}

void DrawCountyList(int top) {
    const int width = platform::CurrentWindow().Width();
    for (int n = top; n < top + ListLines; ++n) {
        LenStr<24> line;
        if (n >= 1 && n <= MaxCounties) {
            line = countyTable.counties[n].code.View();
            line.Append(" - ");
            line.Append(countyTable.counties[n].name.View());
        } else {
            line = " - ";
        }
        // An asterisk at the end of the name is a colour mark: it is cut off and the entry drawn
        // in colour 14 instead of 15.
        if (!line.Empty() && line.At(line.Length()) == '*') {
            line.Delete(line.Length());
            platform::SetTextColor(14);
        } else {
            platform::SetTextColor(15);
        }
        // Two blanks and the entry, cut so that the line's last column stays free: a
        // character written there wraps the cursor to the next line, and the end of the
        // line would then leave a blank row and scroll the first county away.
        platform::WriteText("  ");
        platform::WriteText(
            line.View().substr(0, static_cast<std::size_t>(width > 3 ? width - 3 : 0)));
        if (n < top + ListLines - 1) {
            platform::EndLine();
        }
    }
}

} // namespace

void SetCounty(int index, std::string_view code, std::string_view name) {
    if (index < 1 || index > MaxCounties) {
        return;
    }
    countyTable.counties[index].code = code.substr(0, 2);
    countyTable.counties[index].name = name.substr(0, 19);
}

void ClearWorkedTable() {
    for (int i = 1; i <= MaxBigSquares; ++i) {
        workedTable.Entry(i).Clear();
    }
    multiplierCount = 0;
}

void LoadCountyFile() {
    // Entries past the last county read must be without a code, as IsListedCounty stops at the
    // first such entry.
    for (int i = 1; i <= MaxCounties; ++i) {
        SetCounty(i, {}, {});
    }
    ClearWorkedTable();
    countyTable.countyCount = 0;
    countyTable.specialCount = 0; // the table is filled once, from this file alone

    platform::TextFile file;
    file.OpenRead(CountyFileName);
    bool countySection = false;
    bool specialSection = false;
    while (!file.Eof()) {
        LenStr<FileLineChars> text;
        file.ReadLine(text);
        const std::string_view line = text.View();
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        if (Contains(line, "[MNOZNIKI]")) {
            countySection = true;
            specialSection = false;
        }
        if (Contains(line, "[ZNAKISPEC]")) {
            specialSection = true;
            countySection = false;
        }
        // The section's own heading line gets here as well, with its flag already set; the test
        // for its first letters keeps it from being stored as an entry.
        if (countySection && !Contains(line, "[M")) {
            if (countyTable.countyCount < MaxCounties) {
                // A blank line takes a number too: if the third line is blank, entry 3 has no code
                // and the search in IsListedCounty ends there.
                ++countyTable.countyCount;
                SetCounty(countyTable.countyCount, CharsOf(line, 1, 2), CharsOf(line, 4, 22));
            }
        } else if (specialSection && !Contains(line, "[Z")) {
            AddSpecialStation(line);
        }
    }
    file.Close();
}

bool CountyFileHasCounties() {
    return countyTable.countyCount > 0 && !countyTable.counties[1].code.Empty();
}

// Registers a county once per band; ScoreCounty has checked before that the code is listed. One
// pass looks for the code and for its place, as the first empty entry proves that the row does not
// hold it. A full row leaves the table and the count unchanged.
void MarkWorkedCounty(std::string_view code, std::uint8_t band) {
    if (band < 1 || band > 2 || code.empty()) {
        return;
    }
    LenStr<5>* row = workedTable.rows[band];
    for (int i = 1; i <= WorkedRowEntries; ++i) {
        if (row[i].Empty()) {
            row[i] = code;
            ++multiplierCount;
            return;
        }
        if (row[i] == code) {
            return; // already worked on this band
        }
    }
}

// Works as MarkWorkedCounty does, over the joined list of 160 entries. Only the first four
// characters count, so KO02MF and KO02AA are the same square KO02.
void MarkBigSquare(std::string_view square) {
    const std::string_view key = square.substr(0, 4);
    if (key.empty()) {
        return;
    }
    for (int i = 1; i <= MaxBigSquares; ++i) {
        LenStr<5>& entry = workedTable.Entry(i);
        if (entry.Empty()) {
            entry = key;
            ++multiplierCount;
            return;
        }
        if (entry == key) {
            return;
        }
    }
}

bool IsCountyWorked(std::string_view code, std::uint8_t band) {
    if (band < 1 || band > 2 || code.empty()) {
        return false;
    }
    for (int i = 1; i <= WorkedRowEntries; ++i) {
        const LenStr<5>& entry = workedTable.rows[band][i];
        if (entry.Empty()) {
            return false;
        }
        if (entry == code) {
            return true;
        }
    }
    return false;
}

bool IsBigSquareWorked(std::string_view square) {
    const std::string_view key = square.substr(0, 4);
    for (int i = 1; i <= MaxBigSquares && !key.empty(); ++i) {
        const LenStr<5>& entry = workedTable.Entry(i);
        if (entry.Empty()) {
            return false;
        }
        if (entry == key) {
            return true;
        }
    }
    return false;
}

void ShowCountyList() {
    HideCursor();
    OpenDialog(53, 2, 77, 25, " MNOZNIKI ", DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    const int count = countyTable.countyCount;
    int top = 1;
    DrawCountyList(top);
    for (;;) {
        const KeyCode key = ReadKeyCode();
        if (key == KeyEsc) {
            break;
        }
        if (!IsExtendedKey(key)) {
            continue;
        }
        switch (ScanCodeOf(key)) {
        case scan::Up:
            if (top > 1) {
                --top;
            }
            break;
        case scan::Down:
            // The last page starts at count - 21, so that its 22 lines end with the last county:
            // 59 to 80 for 80 counties.
            if (top < count - (ListLines - 1)) {
                ++top;
            }
            break;
        case scan::PgUp:
            top = top > ListLines ? top - ListLines : 1;
            break;
        case scan::PgDn:
            if (top < count - 45) {
                top += ListLines;
            } else {
                top = count - (ListLines - 1);
                if (top < 1) {
                    top = 1;
                }
            }
            break;
        default:
            continue;
        }
        platform::ClearWindow();
        DrawCountyList(top);
    }
    platform::ClearWindow();
    CloseDialog(sharedDialogSlot);
    ShowTypingCursor();
}

void ShowCounty(std::string_view code) {
    const int count = countyTable.countyCount;
    if (count < 1) {
        return;
    }
    for (int n = 1; n <= count && n <= MaxCounties; ++n) {
        const County& county = countyTable.counties[n];
        if (!(county.code == code)) {
            continue;
        }
        // The frame follows the text: for GD and a name of six letters the right edge is 38, with
        // 17 columns inside. The text starts in column 3 and takes 2 + 5 + 6 = 13, so two stay
        // free.
        const int right = 30 + static_cast<int>(county.code.Length() + county.name.Length());
        OpenDialog(20, 22, right, 24, "", DoubleFrame, sharedDialogSlot);
        platform::ClearWindow();
        platform::GoTo(3, 1);
        platform::WriteText(county.code.View());
        platform::WriteText("  -  ");
        platform::WriteText(county.name.View());
        ReadKeyCode();
        CloseDialog(sharedDialogSlot);
        return;
    }
}

void ShowWorkedMultipliers() {
    const std::uint8_t band = programState.currentBand;
    platform::SetTextBackground(7);
    platform::SetWindow(1, 21, 60, 25);
    platform::ClearWindow();
    platform::SetTextColor(1);
    platform::WriteText("MNOZNIKI (");
    if (band >= 1 && band <= BandCount) {
        platform::WriteText(BandNames[band]);
    }
    platform::WriteText("m)");
    platform::EndLine();

    platform::SetTextColor(4);
    if (band == 1 || band == 2) {
        // multiplierCount covers both bands and is only an upper limit for this row; entries past
        // the row's last county are empty and print as blanks.
        const int shown = multiplierCount < WorkedRowEntries ? multiplierCount : WorkedRowEntries;
        for (int i = 1; i <= shown; ++i) {
            platform::WriteText(workedTable.rows[band][i].View());
            platform::WriteText("  ");
        }
    } else if (band == 3) {
        const int shown = multiplierCount < MaxBigSquares ? multiplierCount : MaxBigSquares;
        for (int i = 1; i <= shown; ++i) {
            platform::WriteText(workedTable.Entry(i).View());
            platform::WriteChar(' ');
        }
    }

    FlushKeys();
    // The window and colours are set to fixed values, not to those found on entry, so later output
    // goes to columns 2 to 60 of rows 9 to 19.
    platform::SetTextBackground(2);
    platform::SetWindow(2, 9, 60, 19);
    platform::SetTextColor(15);
}

// Unlike ClearWorkedTable, this drops the counties and special stations as well, so no county is
// listed until the table is filled again.
void ResetMultipliers() {
    countyTable = CountyTable{};
    workedTable = WorkedTable{};
    multiplierCount = 0;
}

#include "scoring/statistics.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "console/cells.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "console/text_utils.h"
#include "platform/terminal/text_page.h"
#include "core/clock_texts.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/morse_engine.h"
#include "scoring/call_database.h"
#include "scoring/multipliers.h"
#include "scoring/rates.h"

// Slot 0 stands for no mode: the tally skips code 0, so the index is the mode code itself, 1 to 3.
std::uint16_t modeCount[4] = {};
std::int32_t modePoints[4] = {};
std::uint16_t odx = 0;

namespace {
// The contacts the last refresh counted (lines 1 .. countedLines), which the rates take too.
unsigned countedLines = 0;
} // namespace

namespace {

bool statisticsHidden = false;

// The working-time clock counts about 18.2 ticks a second; the panel takes 65535 of them
// for an hour and 1094 for a minute.
constexpr std::int32_t TicksPerHour = 65535;
constexpr std::int32_t TicksPerMinute = 1094;
constexpr std::uint8_t HighlightMask = 0x50;
constexpr int PanelWidth = 19;
// The rates stand on the bottom line of the log frame (row 20), from column RatesColumn up
// to column 24: on 2 m the antenna line takes the columns from 25 on.
constexpr int RatesRow = 20;
constexpr int RatesColumn = 2;
constexpr std::uint8_t RatesColor = 11;

const std::string_view Rule =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
constexpr std::string_view DashLine = "-----------------";

void At(int column, int row, std::string_view text) {
    platform::GoTo(column, row);
    platform::WriteText(text);
}

// A number right-aligned in its width; longer when it needs more room.
LenStr<24> NumberIn(long long value, int width) {
    // A long long takes at most 20 characters with its sign, so the buffer holds every value at
    // the small widths used here.
    char text[24];
    std::snprintf(text, sizeof text, "%*lld", width, value);
    return LenStr<24>(std::string_view(text));
}

// The figures of a row from their column, moved left (but not over the row's label, which
// ends before leftmost) when they would run past the panel's edge and wrap into the next
// row; what still does not fit is cut at the edge.
void WriteFigures(int column, int row, int leftmost, std::string_view text) {
    const int length = static_cast<int>(text.size());
    int start = column;
    if (start + length - 1 > PanelWidth) {
        // For example 1234 contacts and 1234567 points make 13 characters; from column 9 they
        // would end at 21, so they start at 7 and end at 19.
        start = std::max(leftmost, PanelWidth - length + 1);
    }
    At(start, row, text.substr(0, static_cast<std::size_t>(PanelWidth - start + 1)));
}

// 100000 ticks show as 1 hour and 31 minutes: the remainder of 34465 divided by 1094, rounded
// down.
void WriteWorkingTime(std::int32_t ticks) {
    platform::GoTo(3, 20);
    platform::WriteNumber(ticks / TicksPerHour, 2);
    platform::WriteText(" GODZ ");
    platform::WriteNumber(ticks % TicksPerHour / TicksPerMinute, 2);
    platform::WriteText(" MIN");
}

void DrawLayout(bool hf, std::int32_t ticks) {
    At(2, 1, Rule);
    At(6, 2, "STATYSTYKA");
    At(2, 3, Rule);
    LenStr<255> header;
    if (programState.currentBand == 1) {
        header = " POW ";
        header.Append(contestParams.sentReport.View());
    } else {
        header = " ";
        header.Append(contestParams.locator.View());
    }
    header.Append(" ");
    // Cut to the panel's edge, so that a long text never runs into the next row.
    At(7, 3, header.View().substr(0, PanelWidth - 6));
    At(2, 4, "EMISJA  QSO  PKT");
    At(2, 5, DashLine);
    At(3, 6, "SSB");
    At(3, 7, "CW");
    At(3, 8, "FM");
    At(2, 9, DashLine);
    At(2, 10, "RAZEM");
    At(2, 11, Rule);
    At(3, 12, "ODX(km)");
    At(3, 13, "QSOs/godz");
    At(2, 14, Rule);
    if (hf) {
        At(3, 15, "MNOZNIKI");
    } else {
        // The label, the count and the bracket are written one after the other from the cursor, so
        // the bracket moves with the number of digits.
        At(3, 15, "BONUS(");
        platform::WriteNumber(multiplierCount);
        platform::WriteText(")");
    }
    At(2, 16, Rule);
    At(3, 17, "WYNIK");
    At(2, 18, Rule);
    At(2, 19, "EFEKT. CZAS PRACY");
    WriteWorkingTime(ticks);
    At(2, 21, Rule);
    At(2, 22, "BAZA DANYCH");
}

} // namespace

// With 300 points and 20 multipliers the result is 6000 on bands 1 and 2; on another band 4500
// points and 12 squares give 4500 + 6000 = 10500. No multiplier means a score of 0 on bands 1 and
// 2 only.
std::int32_t PanelScore() {
    const bool hf = programState.currentBand == 1 || programState.currentBand == 2;
    const std::int32_t total = modePoints[1] + modePoints[2] + modePoints[3];
    const auto multipliers = static_cast<std::int32_t>(multiplierCount);
    return hf ? total * multipliers : total + 500 * multipliers;
}

// The sums are rebuilt from zero on each call, so a changed or deleted record needs no correction
// of its own. With newIndex 11, excludeLast 1 covers records 1 to 10 and 0 takes in record 11 too.
// The bound is a signed int, so newIndex 0 less 1 gives -1 and the loop does not run.
void TallyStatistics(std::uint8_t excludeLast) {
    odx = 0;
    for (int k = 1; k <= ModeCount; ++k) {
        modeCount[k] = 0;
        modePoints[k] = 0;
    }
    // A record whose mode letter is none of the three is counted in no mode row.
    const int counted = static_cast<int>(logTable.newIndex) - excludeLast;
    for (int j = 1; j <= counted && j <= MaxLogRecords; ++j) {
        const QsoRecord* record = logTable.records[j];
        if (record == nullptr) {
            continue;
        }
        const int k = ModeCodeOf(record->mode.View());
        if (k == 0) {
            continue;
        }
        const std::int16_t points = record->Points();
        modePoints[k] += points;
        ++modeCount[k];
        // The comparison is made in int and odx starts at 0, so negative points never reach the
        // unsigned cast.
        if (points > static_cast<int>(odx)) {
            odx = static_cast<std::uint16_t>(points);
        }
    }
}

void RefreshStatistics(std::uint16_t lines, std::uint8_t excludeLast) {
    if (statisticsHidden) {
        TallyStatistics(excludeLast);
        return;
    }
    const int cursorX = platform::WhereX();
    const int cursorY = platform::WhereY();
    std::int32_t ticks = 0;
    {
        platform::HoldTicks hold(platform::tickLock);
        ticks = workTicks;
    }
    const bool hf = programState.currentBand == 1 || programState.currentBand == 2;

    platform::SetTextBackground(3);
    platform::SetWindow(62, 2, 80, 23);
    platform::ClearWindow();
    platform::SetTextColor(15);
    DrawLayout(hf, ticks);

    const int counted = static_cast<int>(logTable.newIndex) - excludeLast;
    countedLines = counted > 0 ? static_cast<unsigned>(counted) : 0U;
    TallyStatistics(excludeLast);

    for (int k = 1; k <= ModeCount; ++k) {
        if (k == 3 && hf) {
            At(9, k + 5, " --   --");
        } else {
            LenStr<48> figures = NumberIn(modeCount[k], 3).View();
            figures.Append("  ");
            figures.Append(NumberIn(modePoints[k], 4).View());
            WriteFigures(9, k + 5, 6, figures.View());
        }
        if (k == programState.currentMode) {
            ToggleRow(2, k + 5, 17, HighlightMask);
        }
    }

    platform::GoTo(14, 12);
    if (hf) {
        platform::WriteText(" --- ");
    } else {
        platform::WriteNumber(odx, 4);
    }
    WriteWorkingTime(ticks);

    const std::int32_t total = modePoints[1] + modePoints[2] + modePoints[3];
    LenStr<48> totals = NumberIn(static_cast<long long>(lines) - excludeLast, 4).View();
    totals.Append("  ");
    totals.Append(NumberIn(total, 4).View());
    WriteFigures(8, 10, 7, totals.View());

    const std::int32_t bonus = 500 * static_cast<std::int32_t>(multiplierCount);
    platform::GoTo(13, 15);
    platform::WriteNumber(hf ? multiplierCount : bonus, 5);
    WriteFigures(13, 17, 9, NumberIn(PanelScore(), 5).View());

    platform::GoTo(13, 22);
    if (programState.databaseUse) {
        platform::WriteNumber(callDatabase.lineCount, 5);
    } else {
        platform::WriteText("  WYL");
    }

    // The rate counts the contacts the panel counts, the line just finished included.
    const int contacts = counted > 0 ? counted : 0;
    platform::GoTo(13, 13);
    if (ticks > TicksPerHour) {
        const double rate = contacts / (ticks / 65535.0);
        platform::WriteText(RealToText(rate, 5, 1).View());
    } else {
        platform::WriteNumber(contacts, 5);
    }

    platform::SetTextBackground(2);
    platform::SetWindow(2, 9, 60, 19);
    platform::GoTo(cursorX, cursorY);
    DrawRates();
}

void DrawRates() {
    std::int64_t now = 0;
    LogRates rates;
    if (ContactMinute(RtcDate(), BiosTime(), now)) {
        rates = CurrentLogRates(now, countedLines);
    }
    char text[80];
    // Contacts an hour over the last 10 and 60 minutes, and the most of any 60 minutes.
    std::snprintf(text, sizeof text, " 10'%4u 60'%4u MX%4u", rates.last10PerHour,
                  rates.last60PerHour, rates.best60);

    const platform::WindowRect window = platform::CurrentWindow();
    const int x = platform::WhereX();
    const int y = platform::WhereY();
    const std::uint8_t attribute = platform::TextAttribute();
    // On the frame's own background, in the colour of the log header's labels.
    const std::uint8_t frame =
        platform::PageCell((RatesRow - 1) * platform::ScreenColumns + RatesColumn - 1).attribute;
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::SetTextAttribute(static_cast<std::uint8_t>((frame & 0x70) | RatesColor));
    At(RatesColumn, RatesRow, text);
    platform::SetWindowRect(window);
    platform::SetTextAttribute(attribute);
    platform::GoTo(x, y);
}

void SetStatisticsHidden(bool hidden) { statisticsHidden = hidden; }

void ResetStatistics() {
    statisticsHidden = false;
    for (int k = 0; k <= ModeCount; ++k) {
        modeCount[k] = 0;
        modePoints[k] = 0;
    }
    odx = 0;
    countedLines = 0;
}

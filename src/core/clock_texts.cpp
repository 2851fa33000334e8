#include "core/clock_texts.h"

#include <optional>
#include <string_view>

#include "console/dialog.h"
#include "platform/time/clock.h"
#include "platform/files/number_text.h"
#include "platform/terminal/text_output.h"
#include "core/log_table.h"
#include "console/edit_line.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Two decimal digits with a leading zero; the value is 0..99.
void AppendTwoDigits(LenStr<8>& text, int value) {
    text.Append(static_cast<char>('0' + value / 10 % 10));
    text.Append(static_cast<char>('0' + value % 10));
}

// The number in characters first and first + 1 of a typed text (as far as the text reaches);
// a pair that does not read as a number counts as 0.
int NumberAt(std::string_view text, std::size_t first) {
    const std::size_t start = first - 1;
    if (start >= text.size()) {
        return 0;
    }
    const std::optional<std::int64_t> value = platform::ParseInteger(text.substr(start, 2));
    return value ? static_cast<int>(*value) : 0;
}

void WriteField(int row, std::string_view label, std::string_view value) {
    platform::GoTo(2, row);
    platform::WriteText(label);
    platform::WriteText(value);
}

} // namespace

// The time texts are the true time of day of the program's clock (hours 00..23, minutes and
// seconds 00..59), read as one value so the fields always belong together. Neither keeps
// any state, so the clock-tick routine may call ClockText while the foreground stamps a line.
LenStr<4> BiosTime() {
    const platform::TimeOfDay now = platform::ProgramTimeOfDay();
    LenStr<8> text;
    AppendTwoDigits(text, now.hour);
    AppendTwoDigits(text, now.minute);
    return text;
}

LenStr<8> ClockText() {
    const platform::TimeOfDay now = platform::ProgramTimeOfDay();
    LenStr<8> text;
    AppendTwoDigits(text, now.hour);
    text.Append(':');
    AppendTwoDigits(text, now.minute);
    text.Append(':');
    AppendTwoDigits(text, now.second);
    return text;
}

LenStr<6> RtcDate() {
    const platform::RtcDateBcd date = platform::ReadRtcDate();
    LenStr<6> text = Hex2(date.day);
    text.Append(Hex2(date.month).View());
    text.Append(Hex2(date.year).View());
    return text;
}

LenStr<2> Hex2(std::uint8_t byte) {
    const char digits[2] = {HexDigits[byte >> 4], HexDigits[byte & 0x0F]};
    return std::string_view(digits, 2);
}

// Setting the time or the date moves only the program's own clock (an offset against the
// host's UTC clock); the program never sets the host's clock. The system refuses impossible
// values, dates before 1980 among them, and then nothing changes.
void TimeDialog() {
    lineEdited = false;
    LenStr<35> dateText = RtcDate();
    LenStr<35> timeText = BiosTime();

    platform::SetTextBackground(2);
    OpenDialog(19, 21, 46, 24, " CZAS OK? ", DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    WriteField(1, "CZAS : ", timeText.View());
    WriteField(2, "DATA : ", dateText.View());

    EditLineResult result = EditLineResult::None;
    for (;;) {
        EditLine(9, 1, 5, timeText, result);
        if (result == EditLineResult::Esc) {
            break;
        }
        if (result == EditLineResult::Enter && lineEdited) {
            platform::SetSystemTime(NumberAt(timeText.View(), 1), NumberAt(timeText.View(), 3), 0,
                                    0);
        }
        EditLine(9, 2, 7, dateText, result);
        if (result == EditLineResult::Up || result == EditLineResult::Down) {
            continue;
        }
        if (result == EditLineResult::Enter) {
            const int yy = NumberAt(dateText.View(), 5);
            const int year = yy <= 50 ? yy + 2000 : yy + 1900;
            platform::SetSystemDate(year, NumberAt(dateText.View(), 3),
                                    NumberAt(dateText.View(), 1));
        }
        break;
    }
    CloseDialog(sharedDialogSlot);
}

void EditQsoTime() {
    if (logTable.current < 1 || logTable.records[logTable.current] == nullptr) {
        return;
    }
    QsoRecord& record = logTable.Current();
    LenStr<35> dateText = record.date;
    LenStr<35> timeText = record.time;

    const std::uint8_t callerAttribute = platform::TextAttribute();
    platform::SetTextBackground(5);
    LenStr<35> title = " ";
    title.Append(record.call.View());
    title.Append(" ");
    OpenDialog(35, 10, 62, 13, title.View(), DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    WriteField(1, "CZAS : ", record.time.View());
    WriteField(2, "DATA : ", record.date.View());

    EditLineResult result = EditLineResult::None;
    for (;;) {
        EditLine(9, 1, 5, timeText, result);
        if (result == EditLineResult::Esc) {
            break;
        }
        if (result == EditLineResult::Enter) {
            record.time = timeText.View();
        }
        EditLine(9, 2, 7, dateText, result);
        if (result == EditLineResult::Up || result == EditLineResult::Down) {
            continue;
        }
        if (result == EditLineResult::Enter) {
            record.date = dateText.View();
        }
        break;
    }
    CloseDialog(sharedDialogSlot);
    // The dialog's background was set for it alone; the caller's colours come back.
    platform::SetTextAttribute(callerAttribute);
}

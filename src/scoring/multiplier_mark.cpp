/*
 * Works out whether the exchange being typed would bring a new multiplier and puts the answer on
 * the message line. MarkOfExchange reads the worked tables without changing them, and two text
 * functions put its result into words, one for typing and one for the stored contact.
 * TakeMarkBeforeScoring has to run before the contact is scored, since scoring registers the
 * county or square and the answer would then be "worked"; ShowLoggedMark takes that saved mark
 * afterwards.
 */
#include "scoring/multiplier_mark.h"

#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "scoring/multipliers.h"
#include "scoring/points.h"
#include "console/message_line.h"

namespace {

// What the message line shows of the mark, so that typing redraws it only when it changes.
struct MarkState {
    ExchangeMark shown;
};
MarkState markState;

constexpr int MessageLastColumn = 60;

bool StartsWithLetter(std::string_view text) {
    return !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
}

void AppendBand(LenStr<40>& text, std::uint8_t band) {
    text.Append(" (");
    if (band >= 1 && band <= BandCount) {
        const std::string_view name = BandNames[band];
        // Only the part of the name before its first blank is used; without a blank, find gives
        // npos and the whole name is taken.
        text.Append(name.substr(0, name.find(' ')));
    }
    text.Append("m)");
}

// An older line gets no mark: its own county or square may already be in the worked table, and it
// would be reported as worked because of itself.
bool OnNewLine() { return logTable.current == logTable.newIndex; }

} // namespace

ExchangeMark MarkOfExchange(const LenStr<9>& exchange, std::uint8_t band, bool duplicate) {
    ExchangeMark mark;
    mark.band = band;
    if (duplicate) {
        return mark;
    }
    if (band == 1 || band == 2) {
        // The scoring takes the first five characters; a serial number is no county code.
        const std::string_view key = CountyKey(exchange.View().substr(0, 5));
        if (key.size() < 2 || !StartsWithLetter(key)) {
            return mark;
        }
        mark.key = key;
        if (!IsListedCounty(key)) {
            mark.kind = MarkKind::UnknownCounty;
        } else {
            // Asked for this band alone, so a county worked on band 1 is still new on band 2.
            mark.kind = IsCountyWorked(key, band) ? MarkKind::WorkedCounty : MarkKind::NewCounty;
        }
    } else if (band == 3) {
        // LocatorSquareOf pads a copy with zeros to nine characters: 7KO02MF becomes 007KO02MF,
        // characters 4 to 9 are the locator and KO02 is the key.
        LenStr<4> square;
        if (!LocatorSquareOf(exchange, square)) {
            return mark;
        }
        mark.key = square.View();
        mark.kind = IsBigSquareWorked(square.View()) ? MarkKind::WorkedSquare : MarkKind::NewSquare;
    }
    return mark;
}

LenStr<40> TypingMarkText(const ExchangeMark& mark) {
    LenStr<40> text;
    switch (mark.kind) {
    case MarkKind::NewCounty:
        text = "  NOWY MNOZNIK: ";
        text.Append(mark.key.View());
        AppendBand(text, mark.band);
        break;
    case MarkKind::WorkedCounty:
        text = "  ";
        text.Append(mark.key.View());
        text.Append(" juz zaliczony");
        AppendBand(text, mark.band);
        break;
    case MarkKind::UnknownCounty:
        text = "  UWAGA: ";
        text.Append(mark.key.View());
        text.Append(" - nie ma w POWIATY.DAT");
        break;
    case MarkKind::NewSquare:
        text = "  NOWY DUZY KWADRAT: ";
        text.Append(mark.key.View());
        break;
    case MarkKind::WorkedSquare:
        text = "  ";
        text.Append(mark.key.View());
        text.Append(" juz zaliczony");
        break;
    case MarkKind::None:
        break;
    }
    return text;
}

LenStr<40> LoggedMarkText(const ExchangeMark& mark) {
    LenStr<40> text;
    if (mark.kind == MarkKind::NewCounty) {
        text = "  QSO: nowy mnoznik ";
        text.Append(mark.key.View());
        AppendBand(text, mark.band);
    } else if (mark.kind == MarkKind::NewSquare) {
        text = "  QSO: nowy duzy kwadrat ";
        text.Append(mark.key.View());
    }
    return text;
}

void ShowExchangeMark(const LenStr<9>& exchange) {
    const ExchangeMark mark =
        OnNewLine() ? MarkOfExchange(exchange, programState.currentBand, programState.dupeFlag)
                    : ExchangeMark{};
    // The band is compared too, so a change of band redraws the line even when the kind and the
    // key stay the same.
    if (mark == markState.shown) {
        return;
    }
    markState.shown = mark;
    ShowMessageLine(TypingMarkText(mark).View(), MessageLastColumn);
}

ExchangeMark TakeMarkBeforeScoring() {
    markState.shown = ExchangeMark{};
    if (!OnNewLine()) {
        return {};
    }
    return MarkOfExchange(logTable.Current().exchange, programState.currentBand,
                          programState.dupeFlag);
}

void ShowLoggedMark(const ExchangeMark& mark) {
    const LenStr<40> text = LoggedMarkText(mark);
    // Empty for anything but a new county or square; a typing mark is then cleared, and with no
    // mark the message line stays untouched.
    if (!text.Empty()) {
        ShowMessageLine(text.View(), MessageLastColumn);
    } else if (mark.kind != MarkKind::None) {
        ShowMessageLine({}, MessageLastColumn); // the typing mark is over with the contact
    }
}

void ResetMultiplierMark() { markState = MarkState{}; }

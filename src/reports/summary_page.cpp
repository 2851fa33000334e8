/*
 * Turns a finished ContestSummary into two UTF-8 texts: a whole HTML page and a few plain lines
 * for the terminal. The page grows in a single string that SummaryPage hands from one Append
 * helper to the next, so the order of those calls is the order of the sections. Log and station
 * texts are converted and escaped by Html on their way in, while labels and charts arrive as ready
 * markup and are added as they are. The vhf flag of the summary picks distances and big squares or
 * the county grid. Station data and the contest name come from the globals contestParams and
 * programState, which must already hold the contest when either text is built; nothing here
 * changes them or the summary.
 */
#include "reports/summary_page.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/platform/code_page_437.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "reports/summary_charts.h"

namespace {

// The class names are shared with the markup built below: "l" aligns left, "en" greys the English
// part of a label, and "c" with "b80", "b40" or "both" paints a county cell. Inside a "legend"
// paragraph a span without class "en" becomes a 14 px colour square, so plain text there must stay
// outside spans. The "both" gradient repeats the two band colours and changes at 50 %; a new band
// colour has to be set there as well.
constexpr std::string_view Style = R"(<style>
body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa;max-width:1000px}
h1{font-size:24px;margin:0 0 4px}h2{font-size:18px;margin:28px 0 8px;border-bottom:1px solid #ccc}
.en{color:#777;font-weight:normal;font-size:85%}
table{border-collapse:collapse;margin:6px 0}td,th{border:1px solid #bbb;padding:3px 8px;text-align:right}
th{background:#e8e8e8}td.l,th.l{text-align:left}
.score{font-size:20px;font-weight:bold}
.grid{display:flex;flex-wrap:wrap;gap:4px;max-width:960px}
.c{width:64px;padding:3px;border:1px solid #999;font-size:11px;text-align:center;background:#fff}
.c b{display:block;font-size:14px}.b80{background:#9cc3e6}.b40{background:#f5c28b}
.both{background:linear-gradient(90deg,#9cc3e6 50%,#f5c28b 50%)}
.legend span:not(.en){display:inline-block;width:14px;height:14px;margin:0 4px 0 12px;vertical-align:middle;border:1px solid #999}
svg text{font-family:sans-serif}
</style>
)";

// Text of the program (code page 437) as HTML text: UTF-8 with the markup characters escaped.
std::string Html(std::string_view cp437) {
    // The conversion comes first and the escaping second. The four markup characters are ASCII and
    // the bytes of a multi-byte UTF-8 character are all 0x80 or above, so going byte by byte
    // cannot split a character. The result is built apart from the input, so an added ampersand is
    // not escaped again: A<B&C gives A&lt;B&amp;C. Text that has been through here must not go
    // through a second time.
    std::string out;
    for (char c : platform::Cp437ToUtf8(cp437)) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Taking long long lets the signed and unsigned 32-bit figures of the summary share one function
// without a change of value.
std::string Number(long long value) { return std::to_string(value); }

// A Polish label of the screens with its English meaning beside it.
std::string Label(std::string_view polish, std::string_view english) {
    // Neither text is escaped, so callers pass literals that are already valid HTML.
    return std::string(polish) + " <span class=\"en\">(" + std::string(english) + ")</span>";
}

// The index is the band code, with 0 for an unknown band. There is no range check: callers loop
// over 0 to 3 or test the code first, as BandText does.
std::string_view BandLabel(std::size_t band) {
    static constexpr std::string_view names[] = {"?", "80 m", "40 m", "2 m"};
    return names[band];
}
// Indexed like BandLabel, by a mode code of 0 to 3 that the caller has to guarantee.
std::string_view ModeLabel(std::size_t mode) {
    static constexpr std::string_view names[] = {"?", "SSB", "CW", "FM"};
    return names[mode];
}

void AppendHeader(std::string& page) {
    // The call sign and contest name are free text of the program, so they pass through Html here
    // and in the table below.
    page += "<h1>" + Html(contestParams.stationCall.View()) + " &mdash; " +
            Html(programState.contestName.View()) + "</h1>\n<table>\n";
    page += "<tr><th class=\"l\">" + Label("STACJA", "station") + "</th><td class=\"l\">" +
            Html(contestParams.stationCall.View()) + "</td></tr>\n";
    page += "<tr><th class=\"l\">" + Label("KATEGORIA", "category") + "</th><td class=\"l\">" +
            Html(contestParams.category.View()) + "</td></tr>\n";
    page += "<tr><th class=\"l\">" + Label("LOKATOR", "locator") + "</th><td class=\"l\">" +
            Html(contestParams.locator.View()) + "</td></tr>\n";
    page += "<tr><th class=\"l\">" + Label("OPERATOR", "operator") + "</th><td class=\"l\">" +
            Html(contestParams.operatorName.View()) + "</td></tr>\n</table>\n";
}

// Adds one row of five cells. The band and mode are inserted as markup, not escaped, which lets
// the total row bring its own span. With strong set the cells become th, so the row takes the
// shading of the heading.
void AppendTotalsRow(std::string& page, std::string_view band, std::string_view mode,
                     const SummaryTotals& totals, bool strong = false) {
    const char* cell = strong ? "th" : "td";
    page += "<tr><" + std::string(cell) + " class=\"l\">" + std::string(band) + "</" + cell +
            "><" + cell + " class=\"l\">" + std::string(mode) + "</" + cell + ">";
    // The casts give the three values one type, which the braced list needs for the loop to deduce
    // it.
    for (long long value : {static_cast<long long>(totals.contacts),
                            static_cast<long long>(totals.points),
                            static_cast<long long>(totals.duplicates)}) {
        page += "<" + std::string(cell) + ">" + Number(value) + "</" + cell + ">";
    }
    page += "</tr>\n";
}

void AppendTotals(std::string& page, const ContestSummary& summary) {
    page += "<h2>" + Label("STATYSTYKA", "totals per band and mode") + "</h2>\n<table>\n";
    page += "<tr><th class=\"l\">" + Label("PASMO", "band") + "</th><th class=\"l\">" +
            Label("EMISJA", "mode") + "</th><th>" + Label("QSO", "contacts") + "</th><th>" +
            Label("PKT", "points") + "</th><th>" + Label("POWT.", "duplicates") + "</th></tr>\n";
    // The three loops together visit each of the 16 cells of byBandMode once: 9 with a known band
    // and mode here, then 4 with band 0, then 3 with a known band and mode 0. A cell visited twice
    // or left out would make the rows disagree with the total row. Cells without contacts give no
    // row.
    for (std::size_t band = 1; band <= 3; ++band) {
        for (std::size_t mode = 1; mode <= 3; ++mode) {
            const SummaryTotals& totals = summary.byBandMode[band][mode];
            if (totals.contacts > 0) {
                AppendTotalsRow(page, BandLabel(band), ModeLabel(mode), totals);
            }
        }
    }
    // Records of no known band or mode still count in the totals.
    for (std::size_t mode = 0; mode <= 3; ++mode) {
        if (summary.byBandMode[0][mode].contacts > 0) {
            AppendTotalsRow(page, "?", ModeLabel(mode), summary.byBandMode[0][mode]);
        }
    }
    for (std::size_t band = 1; band <= 3; ++band) {
        if (summary.byBandMode[band][0].contacts > 0) {
            AppendTotalsRow(page, BandLabel(band), "?", summary.byBandMode[band][0]);
        }
    }
    AppendTotalsRow(page, "RAZEM <span class=\"en\">(total)</span>", "", summary.total, true);
    page += "</table>\n<table>\n";
    // On VHF the multiplier count is shown as the bonus it earns, so 12 big squares read "12 × 500
    // = 6000"; otherwise the count stands alone.
    if (summary.vhf) {
        page += "<tr><th class=\"l\">" + Label("BONUS", "500 per big square") + "</th><td>" +
                Number(summary.multipliers) + " &times; 500 = " +
                Number(500LL * summary.multipliers) + "</td></tr>\n";
    } else {
        page += "<tr><th class=\"l\">" + Label("MNOZNIKI", "multipliers: counties per band") +
                "</th><td>" + Number(summary.multipliers) + "</td></tr>\n";
    }
    page += "<tr><th class=\"l\">" + Label("WYNIK", "claimed score") +
            "</th><td class=\"score\">" + Number(summary.claimedScore) + "</td></tr>\n</table>\n";
}

// The time of a logged contact as a date and time, or its stored texts when they are no stamp.
std::string StampOf(const ListedContact& contact) {
    // The minute is only read when ContactMinute succeeds. Otherwise the raw date and time are
    // shown, escaped because they can hold whatever the log holds.
    std::int64_t minute = 0;
    if (ContactMinute(contact.date, contact.time, minute)) {
        return StampText(minute);
    }
    return Html(contact.date.View()) + " " + Html(contact.time.View());
}

// The band and mode as the tables above name them ("80 m", "SSB"); a text that is none of
// them is shown as it is stored.
std::string BandText(const ListedContact& contact) {
    // The range test keeps the index within BandLabel's table and also sends code 0 to the stored
    // text, so the reader sees what was logged instead of a question mark. The result is HTML in
    // either case and must not be escaped again.
    const std::uint8_t band = BandCodeOf(contact.band.View());
    return band >= 1 && band <= 3 ? std::string(BandLabel(band)) : Html(contact.band.View());
}
std::string ModeText(const ListedContact& contact) {
    // Works as BandText does, with the mode codes.
    const std::uint8_t mode = ModeCodeOf(contact.mode.View());
    return mode >= 1 && mode <= 3 ? std::string(ModeLabel(mode)) : Html(contact.mode.View());
}

// One row per contact: its line, call, band, mode and time.
void AppendContactTable(std::string& page, const std::vector<ListedContact>& contacts) {
    page += "<table><tr><th>#</th><th class=\"l\">" + Label("ZNAK", "call") +
            "</th><th class=\"l\">" + Label("PASMO", "band") + "</th><th class=\"l\">" +
            Label("EM", "mode") + "</th><th class=\"l\">UTC</th></tr>\n";
    for (const ListedContact& contact : contacts) {
        // Only the call is escaped here; BandText, ModeText and StampOf return text that is ready
        // for the page.
        page += "<tr><td>" + Number(contact.index) + "</td><td class=\"l\">" +
                Html(contact.call.View()) + "</td><td class=\"l\">" + BandText(contact) +
                "</td><td class=\"l\">" + ModeText(contact) + "</td><td class=\"l\">" +
                StampOf(contact) + "</td></tr>\n";
    }
    page += "</table>\n";
}

// The contacts the charts leave out, so that none is lost from sight.
void AppendNotDrawn(std::string& page, const ContestSummary& summary) {
    // With nothing left out, the heading is dropped too.
    if (summary.notDrawn.empty()) {
        return;
    }
    page += "<h3>" +
            Label("POZA OKRESEM ZAWODOW",
                  "not drawn: outside the contest's period, or with no valid date and time") +
            "</h3>\n";
    AppendContactTable(page, summary.notDrawn);
}

void AppendRates(std::string& page, const ContestSummary& summary) {
    page += "<h2>" + Label("QSOs/godz", "rate") + "</h2>\n";
    // Without a timed contact there is no period, best rate or chart to show. The contacts left
    // out are still listed before the return, since in this case they may be all the log has.
    if (summary.timedContacts == 0) {
        page += "<p>Brak QSO z czasem <span class=\"en\">(no timed contacts)</span></p>\n";
        AppendNotDrawn(page, summary);
        return;
    }
    page += "<table><tr><th class=\"l\">" + Label("OKRES ZAWODOW", "the contest's period") +
            "</th><td>" + Number(summary.timedContacts) + " QSO</td><td class=\"l\">" +
            StampText(summary.periodStart) + " &ndash; " + StampText(summary.periodEnd) +
            "</td></tr>\n<tr><th class=\"l\">" + Label("NAJLEPSZE 10 MIN", "best 10 minutes") +
            "</th><td>" + Number(summary.best10.contacts) + " QSO</td><td class=\"l\">" +
            StampText(summary.best10.startMinute) + "</td></tr>\n<tr><th class=\"l\">" +
            Label("NAJLEPSZA GODZINA", "best 60 minutes") + "</th><td>" +
            Number(summary.best60.contacts) + " QSO</td><td class=\"l\">" +
            StampText(summary.best60.startMinute) + "</td></tr></table>\n";
    // One colour key serves both charts that follow.
    page += "<p class=\"legend\">" + BandLegend(summary) + "</p>\n";
    page += "<h3>" + Label("QSO / 10 min", "contacts per 10 minutes") + "</h3>\n";
    // The second argument is the length of a bucket in minutes and has to match the vector passed:
    // 10 for tenMinutes, 60 for hours.
    page += RateChart(summary.tenMinutes, 10);
    page += "<h3>" + Label("QSO / godz", "contacts per hour") + "</h3>\n";
    page += RateChart(summary.hours, 60);
    AppendNotDrawn(page, summary);
}

void AppendCounties(std::string& page, const ContestSummary& summary) {
    page += "<h2>" + Label("POWIATY", "counties of POWIATY.DAT, worked per band") + "</h2>\n";
    // The last square has no class and so no fill, which stands for a county not worked.
    page += "<p class=\"legend\"><span class=\"b80\"></span>80 m<span class=\"b40\"></span>40 m"
            "<span class=\"both\"></span>80 m + 40 m<span></span>nie zrobione "
            "<span class=\"en\">(not worked)</span></p>\n<div class=\"grid\">\n";
    int notWorked = 0;
    for (const CountyWorked& county : summary.counties) {
        // The test for both bands must come first, or a county worked on 80 m and 40 m would be
        // painted as 80 m only. The base class "c" stays in each case, as it carries the size and
        // border of the cell.
        const char* kind = county.worked80 && county.worked40 ? "c both"
                           : county.worked80                  ? "c b80"
                           : county.worked40                  ? "c b40"
                                                              : "c";
        // Adds 1 only when neither band was worked. Four counties worked on 80 m, on 40 m, on both
        // and not at all end as "1 / 4" below the grid.
        notWorked += county.worked80 || county.worked40 ? 0 : 1;
        page += "<div class=\"" + std::string(kind) + "\"><b>" + Html(county.code.View()) +
                "</b>" + Html(county.name.View()) + "</div>\n";
    }
    page += "</div>\n<p>" + Label("Nie zrobione", "not worked on either band") + ": " +
            Number(notWorked) + " / " + Number(static_cast<long long>(summary.counties.size())) +
            "</p>\n";
}

void AppendDistances(std::string& page, const ContestSummary& summary) {
    page += "<h2>" + Label("ODLEGLOSCI", "distances of the 2 m contacts") + "</h2>\n";
    // A distance of 0 means there is no farthest contact to name, so the line is left out; the two
    // charts are drawn regardless.
    if (summary.odxKm > 0) {
        page += "<p>" + Label("ODX", "farthest contact") + ": <b>" +
                Html(summary.odxCall.View()) + "</b> " + Html(summary.odxLocator.View()) + ", " +
                Number(summary.odxKm) + " km</p>\n";
    }
    page += DistanceChart(summary.distancesKm);
    page += "<h2>" + Label("DUZE KWADRATY", "worked big squares around the own square") +
            "</h2>\n";
    page += SquareChart(summary);
}

void AppendDuplicates(std::string& page, const ContestSummary& summary) {
    page += "<h2>" + Label("POWTORZENIA", "duplicates, scored 0") + "</h2>\n";
    // An empty list gets a line saying so, so that the reader can tell "none" from a missing
    // section.
    if (summary.duplicates.empty()) {
        page += "<p>Brak <span class=\"en\">(none)</span></p>\n";
        return;
    }
    AppendContactTable(page, summary.duplicates);
}

// The check of the log before hand-in: each suspect contact with its reason; nothing changed.
void AppendSuspects(std::string& page, const ContestSummary& summary) {
    page += "<h2>" +
            Label("PODEJRZANE QSO", "contacts that look wrong: check them before handing in "
                                    "the log; nothing was changed") +
            "</h2>\n";
    // As with the duplicates, an empty result is stated.
    if (summary.suspects.empty()) {
        page += "<p>Brak <span class=\"en\">(none)</span></p>\n";
        return;
    }
    page += "<table><tr><th>#</th><th class=\"l\">" + Label("ZNAK", "call") +
            "</th><th class=\"l\">" + Label("PASMO", "band") + "</th><th class=\"l\">" +
            Label("EM", "mode") + "</th><th class=\"l\">UTC</th><th class=\"l\">" +
            Label("POWOD", "reason") + "</th></tr>\n";
    // The columns are those of AppendContactTable plus the reason, so the two row layouts should
    // be changed together. The reasons go through Html like other program text.
    for (const SuspectContact& suspect : summary.suspects) {
        const ListedContact& contact = suspect.contact;
        page += "<tr><td>" + Number(contact.index) + "</td><td class=\"l\">" +
                Html(contact.call.View()) + "</td><td class=\"l\">" + BandText(contact) +
                "</td><td class=\"l\">" + ModeText(contact) + "</td><td class=\"l\">" +
                StampOf(contact) + "</td><td class=\"l\">" + Html(suspect.reasons) +
                "</td></tr>\n";
    }
    page += "</table>\n";
}

} // namespace

// Builds the page from the doctype to the closing tag and returns it; writing it is left to the
// caller. The charset declared here has to stay UTF-8, as that is what Html produces.
std::string SummaryPage(const ContestSummary& summary) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>" +
                       Html(programState.contestName.View()) + " " +
                       Html(contestParams.stationCall.View()) + "</title>\n";
    // The style block must be added before the head is closed on the next line.
    page += Style;
    page += "</head>\n<body>\n";
    AppendHeader(page);
    // An empty log still gives a complete page, with the station table and a note in place of all
    // the sections.
    if (summary.total.contacts == 0) {
        page += "<p class=\"score\">Log jest pusty <span class=\"en\">(the log is empty: no "
                "contacts yet)</span></p>\n";
    } else {
        AppendTotals(page, summary);
        AppendRates(page, summary);
        if (summary.vhf) {
            AppendDistances(page, summary);
        } else {
            AppendCounties(page, summary);
        }
        // These two sections apply to either kind of contest and so stand outside the vhf choice.
        AppendDuplicates(page, summary);
        AppendSuspects(page, summary);
    }
    page += "</body>\n</html>\n";
    return page;
}

// Formats each line into one fixed buffer and appends it. The longest result is 24 lines: the
// station line, the column heads, 16 band and mode rows, the total, the multipliers, the score,
// two best rates and the note on contacts not drawn.
std::string SummaryText(const ContestSummary& summary) {
    std::string text;
    char line[128];
    // snprintf returns the length the full text would have had, or a negative number on failure.
    // The clamp to 0 to 127 keeps append within the 128-byte buffer: a text of 150 characters adds
    // the 127 that were stored, a failure adds nothing.
    const auto add = [&text, &line](int n) {
        text.append(line, static_cast<std::size_t>(std::max(0, std::min<int>(n, sizeof line - 1))));
    };
    // The texts are converted to UTF-8 but not escaped, as a terminal shows no markup. The
    // temporary strings behind c_str live until the whole call ends.
    add(std::snprintf(line, sizeof line, "%s  %s  %s %s\n",
                      platform::Cp437ToUtf8(programState.contestName.View()).c_str(),
                      platform::Cp437ToUtf8(contestParams.stationCall.View()).c_str(),
                      platform::Cp437ToUtf8(contestParams.category.View()).c_str(),
                      platform::Cp437ToUtf8(contestParams.locator.View()).c_str()));
    if (summary.total.contacts == 0) {
        text += "The log is empty: no contacts yet.\n";
        return text;
    }
    add(std::snprintf(line, sizeof line, "%-6s %-4s %8s %8s %10s\n", "band", "mode", "QSOs",
                      "points", "duplicates"));
    // Plain index order, so rows of unknown band come first here, unlike on the page.
    for (std::size_t band = 0; band <= 3; ++band) {
        for (std::size_t mode = 0; mode <= 3; ++mode) {
            const SummaryTotals& totals = summary.byBandMode[band][mode];
            if (totals.contacts > 0) {
                // The labels are string views, which promise no closing zero, hence the copies to
                // strings for %s. The conversions have to keep matching the field types: contacts
                // and duplicates unsigned, points signed.
                add(std::snprintf(line, sizeof line, "%-6s %-4s %8u %8d %10u\n",
                                  std::string(BandLabel(band)).c_str(),
                                  std::string(ModeLabel(mode)).c_str(), totals.contacts,
                                  totals.points, totals.duplicates));
            }
        }
    }
    // The width of 11 equals the band column of 6, a space and the mode column of 4, which keeps
    // the figures under their heads.
    add(std::snprintf(line, sizeof line, "%-11s %8u %8d %10u\n", "total", summary.total.contacts,
                      summary.total.points, summary.total.duplicates));
    if (summary.vhf) {
        add(std::snprintf(line, sizeof line, "big squares %u (bonus %u), ODX %u km\n",
                          summary.multipliers, 500U * summary.multipliers, summary.odxKm));
    } else {
        add(std::snprintf(line, sizeof line, "multipliers %u\n", summary.multipliers));
    }
    add(std::snprintf(line, sizeof line, "claimed score %d\n", summary.claimedScore));
    // The best rates have a start time only when some contact was timed.
    if (summary.timedContacts > 0) {
        add(std::snprintf(line, sizeof line, "best 10 minutes: %u QSOs from %s\n",
                          summary.best10.contacts, StampText(summary.best10.startMinute).c_str()));
        add(std::snprintf(line, sizeof line, "best 60 minutes: %u QSOs from %s\n",
                          summary.best60.contacts, StampText(summary.best60.startMinute).c_str()));
    }
    if (!summary.notDrawn.empty()) {
        add(std::snprintf(line, sizeof line,
                          "not drawn: %zu QSOs outside the contest's period or with no valid "
                          "time, listed on the page\n",
                          summary.notDrawn.size()));
    }
    return text;
}

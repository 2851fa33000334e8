// The summary page's charts read as a reader sees them: the labels under an axis stand
// apart, a contest of one slot still has its time, the distance axis names its unit once,
// no worked square is lost from the map without a word, and the keys and tables name bands
// and modes as the rest of the page does.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "reports/contest_summary.h"
#include "reports/summary_charts.h"
#include "reports/summary_page.h"

namespace {

struct SvgText {
    double x = 0;
    double y = 0;
    std::string text;
};

std::vector<SvgText> TextsOf(const std::string& svg) {
    static const std::regex pattern("<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"[^>]*>([^<]*)</text>");
    std::vector<SvgText> texts;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        texts.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    }
    return texts;
}

// The texts of one line under the plot (its y), left to right.
std::vector<SvgText> LabelsAt(const std::string& svg, double y) {
    std::vector<SvgText> labels;
    for (const SvgText& text : TextsOf(svg)) {
        if (text.y == y) {
            labels.push_back(text);
        }
    }
    return labels;
}

// Two centred labels of 11 px type (digits about 6.5 px wide) overlap when their centres
// are closer than half of both widths.
void ExpectApart(const std::vector<SvgText>& labels) {
    for (std::size_t i = 1; i < labels.size(); ++i) {
        const double room = 6.5 * static_cast<double>(labels[i - 1].text.size() +
                                                      labels[i].text.size()) / 2;
        EXPECT_GE(labels[i].x - labels[i - 1].x, room)
            << "'" << labels[i - 1].text << "' and '" << labels[i].text << "' overlap";
    }
}

// Minutes since 2000-01-01 of a day of 2026 (1 = 1 January) and a time.
std::int64_t MinuteOf(int dayOf2026, int hour, int minute) {
    // 2000..2025: 26 years, of which 7 are leap years (2000, 04, 08, 12, 16, 20, 24).
    const std::int64_t days = 26 * 365 + 7 + dayOf2026 - 1;
    return days * 1440 + hour * 60 + minute;
}

std::vector<RateBucket> Buckets(std::int64_t firstMinute, int count, int lengthMinutes) {
    std::vector<RateBucket> buckets(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        buckets[static_cast<std::size_t>(i)].startMinute = firstMinute + i * lengthMinutes;
        buckets[static_cast<std::size_t>(i)].contacts[1] = 1 + static_cast<std::uint32_t>(i % 3);
    }
    return buckets;
}

constexpr double TimeRow = 184; // the time labels, 14 px below the axis at 170

TEST(SummaryChartsTest, TimeLabelsStandApartInContestsOfEveryLength) {
    struct Row {
        const char* name;
        int buckets;
        int lengthMinutes;
    };
    const Row rows[] = {
        {"a 4-hour contest in 10-minute slots", 24, 10},
        {"a 24-hour contest in 10-minute slots", 144, 10},
        {"a 48-hour contest in 10-minute slots", 288, 10},
        {"a 48-hour contest in hours", 48, 60},
        {"a week in hours", 168, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string svg =
            RateChart(Buckets(MinuteOf(100, 15, 0), row.buckets, row.lengthMinutes),
                      row.lengthMinutes);
        const std::vector<SvgText> labels = LabelsAt(svg, TimeRow);
        ASSERT_GE(labels.size(), 2U);
        EXPECT_EQ(labels.front().text, "15:00");
        ExpectApart(labels);
        for (const SvgText& label : labels) {
            EXPECT_EQ(label.text.substr(2), ":00") << "a label off the full hour";
        }
    }
}

TEST(SummaryChartsTest, AContestOfOneSlotHasItsTime) {
    const std::string tenMinutes = RateChart(Buckets(MinuteOf(100, 15, 10), 1, 10), 10);
    const std::vector<SvgText> labels = LabelsAt(tenMinutes, TimeRow);
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_EQ(labels[0].text, "15:10");
    ASSERT_EQ(LabelsAt(tenMinutes, TimeRow + 14).size(), 1U);
    EXPECT_EQ(LabelsAt(tenMinutes, TimeRow + 14)[0].text, "2026-04-10");
    // A slot that starts off the hour is labelled first; the next full hour keeps its room.
    const std::vector<SvgText> later =
        LabelsAt(RateChart(Buckets(MinuteOf(100, 15, 50), 20, 10), 10), TimeRow);
    ASSERT_GE(later.size(), 1U);
    EXPECT_EQ(later[0].text, "15:50");
    ExpectApart(later);
}

TEST(SummaryChartsTest, TheDistanceAxisNamesItsUnitOnceAndItsNumbersStandApart) {
    struct Row {
        const char* name;
        std::vector<std::uint32_t> distancesKm;
        std::string last; // the axis's end: the number of bars times their width
    };
    const Row rows[] = {
        {"near contacts in 50 km steps", {10, 120, 370, 940}, "950"},
        {"far ones in 1600 km steps", {300, 5000, 19950}, "20800"},
        {"one contact", {0}, "50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string svg = DistanceChart(row.distancesKm);
        const std::vector<SvgText> numbers = LabelsAt(svg, TimeRow);
        ASSERT_GE(numbers.size(), 2U);
        EXPECT_EQ(numbers.front().text, "0");
        EXPECT_EQ(numbers.back().text, row.last);
        ExpectApart(numbers);
        for (const SvgText& number : numbers) {
            EXPECT_EQ(number.text.find_first_not_of("0123456789"), std::string::npos)
                << number.text;
        }
        const std::vector<SvgText> unit = LabelsAt(svg, TimeRow + 14);
        ASSERT_EQ(unit.size(), 1U);
        EXPECT_EQ(unit[0].text, "km");
        EXPECT_EQ(unit[0].x, numbers.back().x) << "under the axis's end";
    }
}

BigSquare Square(const char* name) {
    BigSquare square;
    square.square = name;
    square.column = (name[0] - 'A') * 10 + (name[2] - '0');
    square.row = (name[1] - 'A') * 10 + (name[3] - '0');
    return square;
}

TEST(SummaryChartsTest, SquaresBeyondTheMapAreNamedBelowIt) {
    ContestSummary summary;
    summary.vhf = true;
    summary.ownSquareValid = true;
    summary.ownSquare = Square("JO90");
    // KO02 is on the map; MO05 lies 21 squares east, JM90 20 squares south.
    summary.squares = {Square("KO02"), Square("MO05"), Square("JM90")};
    const std::string svg = SquareChart(summary);
    EXPECT_NE(svg.find(">KO02</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">MO05</text>"), std::string::npos) << "beyond the map's 12 squares";
    EXPECT_NE(svg.find("Poza mapa"), std::string::npos);
    EXPECT_NE(svg.find("2 &mdash; MO05, JM90"), std::string::npos) << svg.substr(svg.size() - 300);

    summary.squares = {Square("KO02")};
    EXPECT_EQ(SquareChart(summary).find("Poza mapa"), std::string::npos) << "all on the map";
}

// The own square is yellow while it is not worked; worked, it is green like the others and
// framed in yellow, so the map shows it worked.
TEST(SummaryChartsTest, TheOwnSquareWorkedIsDrawnAsWorked) {
    ContestSummary summary;
    summary.vhf = true;
    summary.ownSquareValid = true;
    summary.ownSquare = Square("JO90");
    summary.squares = {Square("JO91")};
    // The first cell of the map's centre: the rect just before the text of its name.
    const auto cellOf = [](const std::string& svg, const char* name) {
        const std::size_t text = svg.find(std::string(">") + name + "</text>");
        const std::size_t rect = svg.rfind("<rect", text);
        return svg.substr(rect, svg.find('\n', rect) - rect);
    };
    std::string own = cellOf(SquareChart(summary), "JO90");
    EXPECT_NE(own.find("fill=\"#f2d43d\" stroke=\"#bbb\""), std::string::npos) << own;

    summary.squares.push_back(Square("JO90"));
    own = cellOf(SquareChart(summary), "JO90");
    EXPECT_NE(own.find("fill=\"#3f9e4d\" stroke=\"#f2d43d\" stroke-width=\"4\""),
              std::string::npos)
        << own;
    EXPECT_NE(cellOf(SquareChart(summary), "JO91").find("fill=\"#3f9e4d\" stroke=\"#bbb\""),
              std::string::npos);
}

TEST(SummaryChartsTest, TheBandKeyShowsTheBandsOfTheLog) {
    ContestSummary hf;
    hf.byBand[1].contacts = 20;
    hf.byBand[2].contacts = 5;
    const std::string hfKey = BandLegend(hf);
    EXPECT_NE(hfKey.find("80 m"), std::string::npos);
    EXPECT_NE(hfKey.find("40 m"), std::string::npos);
    EXPECT_EQ(hfKey.find("2 m"), std::string::npos);

    ContestSummary vhf;
    vhf.vhf = true;
    vhf.byBand[3].contacts = 7;
    EXPECT_EQ(BandLegend(vhf), "<span style=\"background:#3f9e4d\"></span>2 m");
}

TEST(SummaryChartsTest, TheDuplicatesTableNamesBandAndMode) {
    ContestSummary summary;
    summary.total.contacts = 2;
    summary.byBand[1].contacts = 2;
    ListedContact dupe;
    dupe.index = 2;
    dupe.call = "SP1ABC";
    dupe.band = "80 ";
    dupe.mode = "S";
    dupe.date = "211126";
    dupe.time = "1505";
    summary.duplicates = {dupe};
    dupe.band = "15 "; // no band of the contest: shown as it is stored
    dupe.mode = "X";
    summary.duplicates.push_back(dupe);
    const std::string page = SummaryPage(summary);
    EXPECT_NE(page.find("SP1ABC</td><td class=\"l\">80 m</td><td class=\"l\">SSB</td>"),
              std::string::npos);
    EXPECT_NE(page.find("SP1ABC</td><td class=\"l\">15 </td><td class=\"l\">X</td>"),
              std::string::npos);
}

} // namespace

/*
 * Draws the charts of the contest summary as strings of HTML with inline SVG: contacts over time
 * stacked by band, contacts by distance, and a map of the big squares. Each chart finds the range
 * of its data, derives the scale and the size of the picture from it, and then appends the shapes
 * built by small helpers. In SVG y grows downwards, so heights are subtracted from a base line,
 * and what is appended later is painted over what came before.
 */
#include "reports/summary_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by the band number, 1 to 3, in the same order as the names in BandLegend; the loops over
// the bands start at 1 and leave the first colour out.
constexpr std::string_view BandColours[] = {"#999999", "#3b7dc4", "#e8892b", "#3f9e4d"};
// The least room, in pixels, between the centres of two time labels ("15:00" is about 30).
constexpr double MinLabelGap = 40;
// The farthest square the map shows, counted from its centre.
constexpr int MaxReach = 12;

// SVG wants a point as the decimal mark, which snprintf writes in the "C" locale.
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A round step for the value axis, so that about four grid lines cover the largest value.
std::uint32_t AxisStep(std::uint32_t largest) {
    // For 37 the steps up to 5 cover at most 20, so 10 is taken, with lines up to 40. Values above
    // 4000 get 2000, and then there may be more than four lines.
    for (std::uint32_t step : {1U, 2U, 5U, 10U, 20U, 50U, 100U, 200U, 500U, 1000U}) {
        if (largest <= step * 4) {
            return step;
        }
    }
    return 2000;
}

// Opens the svg element and leaves it open: the caller appends the shapes and the closing tag. The
// title goes in as it stands, so it must already be valid markup.
std::string Svg(int width, int height, std::string_view title) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "\" role=\"img\"><title>" +
           std::string(title) + "</title>\n";
}

std::string Rect(double x, double y, double w, double h, std::string_view fill) {
    return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" +
           Num(h) + "\" fill=\"" + std::string(fill) + "\"/>\n";
}

// The anchor says which part of the text lies at x: its middle, or with "end" its right edge. y is
// the line the letters stand on, not their top.
std::string Text(double x, double y, std::string_view text, std::string_view anchor = "middle",
                 int size = 11) {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" +
           std::to_string(size) + "\" text-anchor=\"" + std::string(anchor) + "\">" +
           std::string(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, std::string_view stroke) {
    return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
           Num(y2) + "\" stroke=\"" + std::string(stroke) + "\"/>\n";
}

// The value axis: grid lines every step from 0 to top, labelled on the left.
std::string ValueAxis(std::uint32_t top, std::uint32_t step, double left, double right,
                      double base, double plotHeight) {
    std::string svg;
    // Neither top nor step may be 0: the one divides, and the other would keep the loop from
    // ending. With top 40, step 10, base 170 and a height of 150, the line for 10 lies at 170 -
    // 37.5 = 132.5.
    for (std::uint32_t value = 0; value <= top; value += step) {
        const double y = base - plotHeight * value / top;
        svg += Line(left, y, right, y, value == 0 ? "#444" : "#ddd");
        svg += Text(left - 4, y + 4, std::to_string(value), "end");
    }
    return svg;
}

// The fewest hours between two time labels so that they stand apart: one hour takes
// hourWidth pixels.
int LabelHours(double hourWidth) {
    // At 15 pixels an hour, two hours give 30 and three give 45, so 3 is returned. The choices all
    // divide 24, so the labels can fall on the same hours every day.
    for (int hours : {1, 2, 3, 4, 6, 12}) {
        if (hourWidth * hours >= MinLabelGap) {
            return hours;
        }
    }
    return 24;
}

// The name of the big square at a grid place ("JO90"), or empty off the grid.
std::string SquareName(int column, int row) {
    if (column < 0 || column >= 180 || row < 0 || row >= 180) {
        return "";
    }
    // The letters are the tens and the digits the units, longitude before latitude: column 99 and
    // row 140 give J, O, 9 and 0, so "JO90".
    return {static_cast<char>('A' + column / 10), static_cast<char>('A' + row / 10),
            static_cast<char>('0' + column % 10), static_cast<char>('0' + row % 10)};
}

// The worked squares the map cannot show, named below it, so that none is lost without a word.
std::string BeyondTheMap(const std::vector<BigSquare>& squares, const BigSquare& centre,
                         int reach) {
    std::string names;
    int count = 0;
    for (const BigSquare& square : squares) {
        // The same measure as the map's: a square is outside when it is too far in either
        // direction, however near in the other.
        if (std::abs(square.column - centre.column) > reach ||
            std::abs(square.row - centre.row) > reach) {
            names += (count++ == 0 ? "" : ", ") + std::string(square.square.View());
        }
    }
    if (count == 0) {
        return "";
    }
    return "<p>Poza mapa <span class=\"en\">(worked, farther than " + std::to_string(reach) +
           " squares from the centre)</span>: " + std::to_string(count) + " &mdash; " + names +
           "</p>\n";
}

} // namespace

std::string BandLegend(const ContestSummary& summary) {
    static constexpr std::string_view names[] = {"", "80 m", "40 m", "2 m"};
    std::string legend;
    for (std::size_t band = 1; band <= 3; ++band) {
        // A band without contacts gets no entry, as it has no bars in the chart either.
        if (summary.byBand[band].contacts > 0) {
            legend += "<span style=\"background:" + std::string(BandColours[band]) + "\"></span>" +
                      std::string(names[band]);
        }
    }
    return legend;
}

std::string RateChart(const std::vector<RateBucket>& buckets, int lengthMinutes) {
    // Starts at 1 so that the axis has a step and a top above 0 even without contacts.
    std::uint32_t largest = 1;
    for (const RateBucket& bucket : buckets) {
        largest = std::max(largest, bucket.Total());
    }
    const std::uint32_t step = AxisStep(largest);
    // Rounds up to a whole number of steps, in integers: 37 with step 10 gives 46 / 10 * 10 = 40.
    const std::uint32_t top = (largest + step - 1) / step * step;
    const double left = 40, base = 170, plotHeight = 150;
    const double widest = lengthMinutes >= 60 ? 90.0 : 40.0;
    // The bars share 880 pixels, within limits: 24 hourly bars get 36.7 pixels each. From 294 bars
    // on the width stays at 3 and the picture grows wider instead.
    const double barWidth = std::clamp(880.0 / static_cast<double>(buckets.size()), 3.0, widest);
    const int width = static_cast<int>(left + barWidth * static_cast<double>(buckets.size()) + 20);
    std::string svg = Svg(width, 215, lengthMinutes == 10 ? "contacts per 10 minutes"
                                                          : "contacts per hour");
    svg += ValueAxis(top, step, left, width - 10, base, plotHeight);
    std::string previousDay;
    // The argument is the width of one hour, not of one bar: ten-minute bars of 5 pixels make 30
    // pixels an hour, hence a label every two hours.
    const int labelHours = LabelHours(barWidth * 60.0 / lengthMinutes);
    // One gap before the left edge, so that the first bar always gets its label.
    double lastLabel = -MinLabelGap;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const RateBucket& bucket = buckets[i];
        const double x = left + barWidth * static_cast<double>(i);
        // The bands are stacked: y starts on the base line and moves up by the height of each
        // part, so the next part stands on the one before.
        double y = base;
        for (std::size_t band = 1; band <= 3; ++band) {
            const double h = plotHeight * bucket.contacts[band] / top;
            if (h > 0) {
                y -= h;
                // Half a pixel is left free on both sides, which parts neighbouring bars by one.
                svg += Rect(x + 0.5, y, barWidth - 1, h, BandColours[band]);
            }
        }
        // The day is in the first ten characters of the stamp and the time of day in the five from
        // position 11.
        const std::string stamp = StampText(bucket.startMinute);
        // The first bar and then every labelHours-th full hour get their time of day, each new
        // day its date too, with room between two labels.
        const double centre = x + barWidth / 2;
        const bool onHour = bucket.startMinute % (60 * labelHours) == 0;
        if ((i == 0 || onHour) && centre - lastLabel >= MinLabelGap) {
            lastLabel = centre;
            svg += Text(centre, base + 14, stamp.substr(11, 5));
            const std::string day = stamp.substr(0, 10);
            // The day is compared with the last one written, so if the first label of a new day
            // has no room, the date comes with the next label that is drawn.
            if (day != previousDay) {
                svg += Text(centre, base + 28, day);
                previousDay = day;
            }
        }
    }
    svg += "</svg>\n";
    return svg;
}

std::string DistanceChart(const std::vector<std::uint32_t>& distancesKm) {
    // Must come first: the search for the farthest distance needs at least one element.
    if (distancesKm.empty()) {
        return "<p>Brak <span class=\"en\">(no scored 2 m contacts)</span></p>\n";
    }
    const std::uint32_t farthest = *std::max_element(distancesKm.begin(), distancesKm.end());
    std::uint32_t width = 50;
    // 999 km still fits bars of 50 km, as 999 / 50 is 19. For 1000 km the quotient is 20, the
    // width doubles to 100 and eleven bars are enough.
    while (farthest / width >= 20) {
        width *= 2; // at most 20 bars
    }
    // The added one makes room for the farthest contact itself. A distance on an edge counts in
    // the bar to its right: with bars of 50 km, 100 km goes to the third.
    std::vector<std::uint32_t> counts(farthest / width + 1, 0);
    for (std::uint32_t km : distancesKm) {
        ++counts[km / width];
    }
    const std::uint32_t largest = *std::max_element(counts.begin(), counts.end());
    const std::uint32_t step = AxisStep(largest);
    const std::uint32_t top = (largest + step - 1) / step * step;
    const double left = 40, base = 170, plotHeight = 150, barWidth = 40;
    const int svgWidth = static_cast<int>(left + barWidth * static_cast<double>(counts.size()) + 30);
    std::string svg = Svg(svgWidth, 200, "contacts per distance");
    svg += ValueAxis(top, step, left, svgWidth - 10, base, plotHeight);
    // The edges of the bars are labelled as often as their numbers leave room, the last one
    // always; the unit stands once, under the axis's end.
    const std::size_t edges = counts.size() + 1;
    // Reckons 7 pixels a character for the longest number. "1100" takes 28, with 6 of space 34,
    // which fits a bar of 40, so each edge can be labelled; five digits take 41 and leave every
    // second one.
    const double labelWidth = 7.0 * static_cast<double>(std::to_string(counts.size() * width).size());
    const std::size_t every = static_cast<std::size_t>(std::ceil((labelWidth + 6) / barWidth));
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double x = left + barWidth * static_cast<double>(i);
        const double h = plotHeight * counts[i] / top;
        if (h > 0) {
            svg += Rect(x + 1, base - h, barWidth - 2, h, BandColours[3]);
        }
    }
    for (std::size_t i = 0; i < edges; ++i) {
        const bool last = i + 1 == edges;
        // A regular label too near the last one is dropped. With every = 2 and twelve edges, edge
        // 10 is only one away from edge 11 and stays blank, while 11 is written.
        if (last || (i % every == 0 && edges - 1 - i >= every)) {
            svg += Text(left + barWidth * static_cast<double>(i), base + 14,
                        std::to_string(i * width));
        }
    }
    svg += Text(left + barWidth * static_cast<double>(counts.size()), base + 28, "km");
    svg += "</svg>\n";
    return svg;
}

namespace {
// The legend at the end of SquareChart spells out these two colours again, so a change here has to
// be made there as well.
constexpr std::string_view OwnColour = "#f2d43d";
constexpr std::string_view WorkedFill = "#3f9e4d";
} // namespace

std::string SquareChart(const ContestSummary& summary) {
    if (!summary.ownSquareValid && summary.squares.empty()) {
        return "<p>Brak <span class=\"en\">(no big squares)</span></p>\n";
    }
    // Without a valid own square the first worked one is the centre; the return above has made
    // sure that there is one.
    const BigSquare centre = summary.ownSquareValid ? summary.ownSquare : summary.squares.front();
    // At least two squares are shown on each side of the centre, so the smallest map is 5 by 5.
    int reach = 2;
    for (const BigSquare& square : summary.squares) {
        reach = std::max({reach, std::abs(square.column - centre.column),
                          std::abs(square.row - centre.row)});
    }
    reach = std::min(reach, MaxReach);
    const int cells = 2 * reach + 1;
    // The smallest map would get 104 pixels a cell and is held to 48; the largest, 25 by 25, gets
    // 20.8.
    const double cell = std::clamp(520.0 / cells, 20.0, 48.0);
    // The two extra pixels leave one free on each side for the frames of the outer cells, which is
    // why x and y start at 1.
    const int size = static_cast<int>(cell * cells + 2);
    std::string svg = Svg(size, size, "worked big squares");
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double x = 1 + cell * (dx + reach);
            const double y = 1 + cell * (reach - dy); // north up
            const int column = centre.column + dx;
            const int row = centre.row + dy;
            const auto worked = std::find_if(
                summary.squares.begin(), summary.squares.end(),
                [column, row](const BigSquare& s) { return s.column == column && s.row == row; });
            // The middle cell counts as the own square only if that square is valid; otherwise it
            // is merely a worked one.
            const bool own = summary.ownSquareValid && dx == 0 && dy == 0;
            const bool isWorked = worked != summary.squares.end();
            // The own square worked is green like every worked one, framed in the own colour.
            const std::string_view fill = isWorked ? WorkedFill : own ? OwnColour : "#ffffff";
            // Both texts begin with the quotation mark that closes the fill attribute, as they are
            // joined directly to the colour below.
            const std::string stroke = own && isWorked
                                           ? "\" stroke=\"" + std::string(OwnColour) +
                                                 "\" stroke-width=\"4\"/>\n"
                                           : std::string("\" stroke=\"#bbb\"/>\n");
            svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(cell) +
                   "\" height=\"" + Num(cell) + "\" fill=\"" + std::string(fill) + stroke;
            const std::string name = SquareName(column, row);
            // Cells beyond the edge of the grid are drawn but carry no name.
            if (!name.empty()) {
                svg += Text(x + cell / 2, y + cell / 2 + 3, name, "middle",
                            cell >= 30 ? 10 : 7);
            }
        }
    }
    svg += "</svg>\n<p class=\"legend\"><span style=\"background:#f2d43d\"></span>"
           "wlasny <span class=\"en\">(own square)</span><span style=\"background:#3f9e4d\">"
           "</span>zrobiony <span class=\"en\">(worked)</span><span style=\"background:#3f9e4d;"
           "outline:3px solid #f2d43d\"></span>wlasny, zrobiony <span class=\"en\">(own square, "
           "worked)</span></p>\n";
    // Takes the reach after its cap, so the squares named here are the worked ones that got no
    // cell above.
    svg += BeyondTheMap(summary.squares, centre, reach);
    return svg;
}

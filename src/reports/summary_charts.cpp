#include "reports/summary_charts.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view BandColours[] = {"#999999", "#3b7dc4", "#e8892b", "#3f9e4d"};

std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A round step for the value axis, so that about four grid lines cover the largest value.
std::uint32_t AxisStep(std::uint32_t largest) {
    for (std::uint32_t step : {1U, 2U, 5U, 10U, 20U, 50U, 100U, 200U, 500U, 1000U}) {
        if (largest <= step * 4) {
            return step;
        }
    }
    return 2000;
}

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
    for (std::uint32_t value = 0; value <= top; value += step) {
        const double y = base - plotHeight * value / top;
        svg += Line(left, y, right, y, value == 0 ? "#444" : "#ddd");
        svg += Text(left - 4, y + 4, std::to_string(value), "end");
    }
    return svg;
}

} // namespace

std::string_view BandLegend() {
    return "<span style=\"background:#3b7dc4\"></span>80 m<span style=\"background:#e8892b\">"
           "</span>40 m<span style=\"background:#3f9e4d\"></span>2 m";
}

std::string RateChart(const std::vector<RateBucket>& buckets, int lengthMinutes) {
    std::uint32_t largest = 1;
    for (const RateBucket& bucket : buckets) {
        largest = std::max(largest, bucket.Total());
    }
    const std::uint32_t step = AxisStep(largest);
    const std::uint32_t top = (largest + step - 1) / step * step;
    const double left = 40, base = 170, plotHeight = 150;
    const double widest = lengthMinutes >= 60 ? 90.0 : 40.0;
    const double barWidth = std::clamp(880.0 / static_cast<double>(buckets.size()), 3.0, widest);
    const int width = static_cast<int>(left + barWidth * static_cast<double>(buckets.size()) + 20);
    std::string svg = Svg(width, 215, lengthMinutes == 10 ? "contacts per 10 minutes"
                                                          : "contacts per hour");
    svg += ValueAxis(top, step, left, width - 10, base, plotHeight);
    std::string previousDay;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const RateBucket& bucket = buckets[i];
        const double x = left + barWidth * static_cast<double>(i);
        double y = base;
        for (std::size_t band = 1; band <= 3; ++band) {
            const double h = plotHeight * bucket.contacts[band] / top;
            if (h > 0) {
                y -= h;
                svg += Rect(x + 0.5, y, barWidth - 1, h, BandColours[band]);
            }
        }
        const std::string stamp = StampText(bucket.startMinute);
        // Each hour is labelled with its time of day, each new day with its date too.
        if (bucket.startMinute % 60 == 0 && (barWidth >= 12 || bucket.startMinute % 120 == 0)) {
            svg += Text(x + barWidth / 2, base + 14, stamp.substr(11, 5));
            const std::string day = stamp.substr(0, 10);
            if (day != previousDay) {
                svg += Text(x + barWidth / 2, base + 28, day);
                previousDay = day;
            }
        }
    }
    svg += "</svg>\n";
    return svg;
}

std::string DistanceChart(const std::vector<std::uint32_t>& distancesKm) {
    if (distancesKm.empty()) {
        return "<p>Brak <span class=\"en\">(no scored 2 m contacts)</span></p>\n";
    }
    const std::uint32_t farthest = *std::max_element(distancesKm.begin(), distancesKm.end());
    std::uint32_t width = 50;
    while (farthest / width >= 20) {
        width *= 2; // at most 20 bars
    }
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
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double x = left + barWidth * static_cast<double>(i);
        const double h = plotHeight * counts[i] / top;
        if (h > 0) {
            svg += Rect(x + 1, base - h, barWidth - 2, h, BandColours[3]);
        }
        svg += Text(x, base + 14, std::to_string(i * width));
    }
    svg += Text(left + barWidth * static_cast<double>(counts.size()), base + 14,
                std::to_string(counts.size() * width) + " km");
    svg += "</svg>\n";
    return svg;
}

std::string SquareChart(const ContestSummary& summary) {
    if (!summary.ownSquareValid && summary.squares.empty()) {
        return "<p>Brak <span class=\"en\">(no big squares)</span></p>\n";
    }
    const BigSquare centre = summary.ownSquareValid ? summary.ownSquare : summary.squares.front();
    int reach = 2;
    for (const BigSquare& square : summary.squares) {
        reach = std::max({reach, std::abs(square.column - centre.column),
                          std::abs(square.row - centre.row)});
    }
    reach = std::min(reach, 12);
    const int cells = 2 * reach + 1;
    const double cell = std::clamp(520.0 / cells, 20.0, 48.0);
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
            const bool own = summary.ownSquareValid && dx == 0 && dy == 0;
            const std::string_view fill = own                            ? "#f2d43d"
                                          : worked != summary.squares.end() ? "#3f9e4d"
                                                                           : "#ffffff";
            svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(cell) +
                   "\" height=\"" + Num(cell) + "\" fill=\"" + std::string(fill) +
                   "\" stroke=\"#bbb\"/>\n";
            if (column >= 0 && column < 180 && row >= 0 && row < 180) {
                const char name[5] = {static_cast<char>('A' + column / 10),
                                      static_cast<char>('A' + row / 10),
                                      static_cast<char>('0' + column % 10),
                                      static_cast<char>('0' + row % 10), '\0'};
                svg += Text(x + cell / 2, y + cell / 2 + 3, name, "middle",
                            cell >= 30 ? 10 : 7);
            }
        }
    }
    svg += "</svg>\n<p class=\"legend\"><span style=\"background:#f2d43d\"></span>"
           "wlasny <span class=\"en\">(own square)</span><span style=\"background:#3f9e4d\">"
           "</span>zrobiony <span class=\"en\">(worked)</span></p>\n";
    return svg;
}

#include "scoring/locator.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "console/dialog.h"
#include "console/keys.h"
#include "console/platform/clock.h"
#include "console/platform/keyboard.h"
#include "console/platform/text_output.h"
#include "console/text_utils.h"
#include "core/contest_params.h"
#include "console/edit_line.h"

double ownLon = 0, ownLat = 0;
double targetLon = 0, targetLat = 0;
double lastAzimuth = 0;

namespace {

// The constants of the distance and azimuth formulas. The half circumference is the
// contest's own figure (not pi times the radius), and pi is written to eight decimals; the
// results are the contest's results only with exactly these values.
constexpr double DegreesPerRadian = 57.29578;
constexpr double KmPerRadian = 6377.020314;
constexpr double HalfCircumferenceKm = 20010.0;
constexpr double HalfPi = 1.57079633;
constexpr double Pi = 3.14159266;
constexpr double TwoPi = 6.28318532;
constexpr double RadiansPerDegree = Pi / 180;
// The exact right angle: the limit of the library's arctangent.
constexpr double ExactHalfPi = 1.57079632679489661923;

// Below this sine of the central angle (about 6 m) two points have no direction between them.
constexpr double NoDirection = 1e-6;

constexpr char DegreeSign = static_cast<char>(248);

bool InRange(char c, char first, char last) {
    return c >= first && c <= last;
}

double Clamp1(double value) {
    return value > 1.0 ? 1.0 : (value < -1.0 ? -1.0 : value);
}

// arctan(p / q) as the formulas write it, where |p| <= 1: the quotient is formed whenever it
// is finite, which is every q of at least the smallest normal double. For a q of 0 (or
// nearly so) the arctangent is at its limit of a right angle, with the quotient's sign; a q
// of 0 counts as positive, so for the distance an angle of exactly 90 degrees does not
// exceed it.
double ArcTanOfRatio(double p, double q) {
    if (std::fabs(q) >= std::numeric_limits<double>::min()) {
        return std::atan(p / q);
    }
    return (p < 0.0) != (q < 0.0) ? -ExactHalfPi : ExactHalfPi;
}

} // namespace

bool IsValidLocator(std::string_view text) {
    if (text.size() < 6) {
        return false;
    }
    return InRange(text[0], 'A', 'R') && InRange(text[1], 'A', 'R') && InRange(text[2], '0', '9') &&
           InRange(text[3], '0', '9') && InRange(text[4], 'A', 'X') && InRange(text[5], 'A', 'X');
}

void LocatorToLonLat(std::string_view locator, double& lon, double& lat) {
    if (!IsValidLocator(locator)) {
        // Callers convert only valid locators; anything else leaves the position alone.
        return;
    }
    const double c1 = locator[0] - 'A';
    const double c2 = locator[1] - 'A';
    const double c3 = locator[2] - '0';
    const double c4 = locator[3] - '0';
    const double c5 = locator[4] - 'A';
    const double c6 = locator[5] - 'A';
    // The last terms put the point at the centre of the subsquare.
    lon = 20 * c1 - 180 + 2 * c3 + c5 / 12 + 1.0 / 24;
    lat = 10 * c2 - 90 + c4 + c6 / 24 + 1.0 / 48;
}

std::int16_t DistanceAzimuth(double ownLatitude, double targetLatitude, double ownLongitude,
                             double targetLongitude) {
    const double a = ownLatitude / DegreesPerRadian;
    const double b = targetLatitude / DegreesPerRadian;
    const double c = ownLongitude / DegreesPerRadian;
    const double d = targetLongitude / DegreesPerRadian;

    // Cosine and sine of the central angle. Rounding can push the cosine a hair beyond 1,
    // where the square root would fail; the clamp gives the limit instead.
    const double x =
        Clamp1(std::sin(a) * std::sin(b) + std::cos(a) * std::cos(b) * std::cos(c - d));
    const double y = std::sqrt(1.0 - x * x);

    // Beyond 90 degrees the arctangent turns negative and the distance is counted back from
    // the half circumference. The test is on the cosine, so that the antipode (y = 0, x = -1)
    // gives the half circumference and coincident points (y = 0, x = 1) give 0.
    const double centralKm = ArcTanOfRatio(y, x) * KmPerRadian;
    const double distanceKm = x < 0.0 ? HalfCircumferenceKm + centralKm : centralKm;
    const auto distance = static_cast<std::int16_t>(std::trunc(distanceKm));

    // Azimuth. For the same point, or its antipode, every direction is as good as another:
    // we give 0. Rounding leaves y near 1e-8 there rather than 0, so a y below NoDirection
    // (a few metres) counts as no direction at all. Otherwise z is the cosine of the azimuth;
    // on one meridian it is +-1 up to rounding, which the clamp takes to due north or south.
    double azimuth = 0;
    if (y >= NoDirection) {
        const double numerator =
            std::sin(b) * std::cos(a) - std::sin(a) * std::cos(b) * std::cos(d - c);
        const double z = Clamp1(numerator / y);
        // w = pi/2 - arctan(z / sqrt(1 - z^2)): the angle whose cosine is z, 0..pi.
        const double azimuthRadians = HalfPi - ArcTanOfRatio(z, std::sqrt(1.0 - z * z));
        const double westward = (d - c) * (Pi - std::fabs(d - c));
        if (westward < 0.0) {
            azimuth = std::trunc((TwoPi - azimuthRadians) / RadiansPerDegree + 0.5);
        } else {
            azimuth = std::trunc(azimuthRadians / RadiansPerDegree + 0.5);
        }
    }
    lastAzimuth = azimuth;
    return distance;
}

int GreatCircleBearing(double fromLatitude, double fromLongitude, double toLatitude,
                       double toLongitude) {
    // Exact pi here: the scoring's constants are the rules' own, a bearing needs none of them.
    constexpr double perDegree = std::numbers::pi / 180;
    const double a = fromLatitude * perDegree;
    const double b = toLatitude * perDegree;
    const double deltaLon = (toLongitude - fromLongitude) * perDegree;
    const double east = std::sin(deltaLon) * std::cos(b);
    const double north = std::cos(a) * std::sin(b) - std::sin(a) * std::cos(b) * std::cos(deltaLon);
    // Both near zero: the same point or its antipode, where no direction is better.
    if (std::fabs(east) < 1e-12 && std::fabs(north) < 1e-12) {
        return 0;
    }
    double degrees = std::atan2(east, north) / perDegree;
    if (degrees < 0) {
        degrees += 360.0;
    }
    const int whole = static_cast<int>(std::floor(degrees + 0.5));
    return whole >= 360 ? whole - 360 : whole;
}

void QrbCalculator() {
    platform::SetTextBackground(5);
    LenStr<255> title = " z ";
    title.Append(contestParams.locator.View());
    title.Append(" ");
    OpenDialog(48, 2, 77, 8, title.View(), DoubleFrame, sharedDialogSlot);
    static constexpr std::string_view Labels[] = {"Do LOC    -", "QRB (km)  -", "Azymut    -",
                                                  "Szerokosc -", "Dlugosc   -"};
    for (int row = 1; row <= 5; ++row) {
        platform::GoTo(4, row);
        platform::WriteText(Labels[row - 1]);
    }
    for (;;) {
        LenStr<35> input;
        EditLineResult result = EditLineResult::None;
        do {
            EditLine(17, 1, 7, input, result);
        } while (!IsValidLocator(input.View()) && result != EditLineResult::Esc);
        if (result == EditLineResult::Esc) {
            break;
        }
        LocatorToLonLat(input.View(), targetLon, targetLat);
        const std::int16_t distance = DistanceAzimuth(ownLat, targetLat, ownLon, targetLon);

        platform::GoTo(17, 2);
        platform::WriteNumber(distance);
        platform::WriteText("    ");
        platform::GoTo(17, 3);
        platform::WriteText(RealToText(lastAzimuth, 2, 0).View());
        platform::WriteChar(DegreeSign);
        platform::WriteText("   ");
        platform::GoTo(17, 4);
        platform::WriteText(RealToText(std::fabs(targetLat), 2, 1).View());
        platform::WriteChar(DegreeSign);
        platform::WriteText(targetLat < 0 ? " S" : " N    ");
        platform::GoTo(17, 5);
        platform::WriteText(RealToText(std::fabs(targetLon), 2, 1).View());
        platform::WriteChar(DegreeSign);
        platform::WriteText(targetLon < 0 ? " W" : " E   ");

        // The key that ends the wait is left for the editor: it starts the next locator.
        while (!platform::KeyPressed()) {
            platform::WaitMicroseconds(10'000);
        }
    }
    CloseDialog(sharedDialogSlot);
    platform::SetTextBackground(2);
}

void ResetLocatorState() {
    ownLon = ownLat = 0;
    targetLon = targetLat = 0;
    lastAzimuth = 0;
}

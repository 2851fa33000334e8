// The dialog of DRUKUJLOG: the station description, the power and the e-mail address.
#include <algorithm>
#include <string_view>

#include "console/platform/line_input.h"
#include "console/platform/number_text.h"
#include "console/platform/text_output.h"
#include "console/window_stack.h"
#include "reports/cabrillo.h"

namespace {

constexpr int White = 15, Blue = 1;

constexpr std::string_view Declaration[] = {
    "   Niniejszym oswiadczam(y), ze praca w  ",
    "   zawodach odbywala sie zdodnie z ",
    "   regulaminem zawodow, warunkami licencji",
    "   oraz zasadami ham-spirit`u.",
};

void WriteAt(int x, int y, std::string_view text) {
    platform::GoTo(x, y);
    platform::WriteText(text);
}

void DrawLabels() {
    platform::SetTextColor(White);
    WriteAt(5, 2, "OPIS URZADZENIA");
    WriteAt(5, 3, "TX/RX :");
    WriteAt(31, 3, "MOC   :       W");
    WriteAt(5, 4, "A N T :");
    WriteAt(5, 5, "OPERATOR(zy):");
    WriteAt(5, 6, "KLUB :");
    WriteAt(3, 9, "PODAJ SWOJ EMAIL:");
    platform::SetTextColor(Blue);
    for (int i = 0; i < 4; ++i) {
        WriteAt(1, 11 + i, Declaration[i]);
    }
}

template <std::size_t N> void ReadAnswer(int x, int y, LenStr<N>& answer) {
    platform::GoTo(x, y);
    platform::ReadLineText(answer);
}

// The same, with the echo kept within room characters, so that a long answer never runs
// over the label beside it.
template <std::size_t N> void ReadAnswerWithin(int x, int y, std::size_t room, LenStr<N>& answer) {
    char line[platform::MaxLineInput];
    platform::GoTo(x, y);
    const std::size_t n = platform::ReadBoundedLineInput(line, std::min({N, room, sizeof line}));
    answer = std::string_view(line, n);
}

// Asked until the text is a number other than 0; a negative one keeps its 16-bit pattern.
std::uint16_t ReadPower() {
    for (;;) {
        WriteAt(39, 3, "   ");
        LenStr<4> typed;
        ReadAnswer(39, 3, typed);
        const auto value = platform::ParseInteger(typed.View());
        if (value && *value != 0) {
            return static_cast<std::uint16_t>(*value);
        }
    }
}

} // namespace

void CabrilloDialog() {
    CabrilloDialog(cabrilloVersion);
}

void CabrilloDialog(CabrilloVersion version) {
    PushWindow(15, 6, 65, 24, " D R U K   L O G U  C A B R I L L O ", 10, 11);
    platform::ClearWindow();
    DrawLabels();
    // Which version this run writes, and the commands that choose one.
    platform::SetTextColor(White);
    WriteAt(3, 16, version == CabrilloVersion::V3 ? "CABRILLO 3.0" : "CABRILLO 2.0");
    WriteAt(16, 16, "(DRUKUJLOG2 / DRUKUJLOG3)");
    // Up to the blank before "MOC".
    ReadAnswerWithin(15, 3, 14, stationDescription.rig);
    const std::uint16_t power = ReadPower();
    ReadAnswer(15, 4, stationDescription.antenna);
    ReadAnswer(19, 5, stationDescription.operators);
    ReadAnswer(12, 6, stationDescription.club);
    LenStr<20> email;
    ReadAnswer(23, 9, email);
    PopWindow();
    if (version == CabrilloVersion::V3) {
        WriteCabrillo3(power, email);
    } else {
        WriteCabrillo(power, email);
    }
}

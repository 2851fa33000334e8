#include "core/qso_record.h"

#include <cstdio>

const std::string_view BandNames[BandCount + 1] = {"", "80 ", "40 ", "2  "};
const std::string_view ModeLetters[ModeCount + 1] = {"", "S", "C", "F"};
const std::string_view DefaultReports[ModeCount + 1] = {"", "59 ", "599", "59 "};

void QsoRecord::ClampLengths() {
    serial.ClampLength();
    date.ClampLength();
    time.ClampLength();
    band.ClampLength();
    call.ClampLength();
    rstSent.ClampLength();
    rstReceived.ClampLength();
    exchange.ClampLength();
    mode.ClampLength();
}

LenStr<4> SerialText(unsigned index) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%4u", index);
    return std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

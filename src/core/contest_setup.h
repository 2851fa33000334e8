#pragma once
// A new contest: the check of its name and the set-up form of its parameter file.

#include <cstdint>
#include <string_view>

// One row of the category chooser: its menu text, the category stored, and the band and mode
// a new contest starts on.
struct CategoryChoice {
    std::string_view menuText;
    std::string_view category;
    std::uint8_t band;
    std::uint8_t mode;
};

inline constexpr CategoryChoice CategoryTable[] = {
    {"1. GR1 (nadmor)", "KF NADMOR",    1, 1},
    {"2. GR2 (pozost)", "KF POZOST",    1, 1},
    {"3. GR3 (QRP)",    "KF QRP",       1, 1},
    {"4. GR4 (UKF)",    "UKF",          3, 1},
    {"5. SPR LOG KF",   "DO KONTR.KF",  1, 1},
    {"6. SPR LOG UKF",  "DO KONTR.UKF", 3, 1},
};

// A contest or configuration name: not empty, and none of its first 12 characters a blank,
// a control character, a byte above 127 or one of ( ) * + , . / : ; < = > ? [ \ ].
bool IsValidFileName(std::string_view name);
// The set-up form of a contest that has no parameter file: the station data, the category,
// the locator and the keying port. Writes the file, or ends the program on Esc without
// writing anything.
void ContestSetup();

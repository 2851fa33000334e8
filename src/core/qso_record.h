#pragma once
// One contact: the 58-byte record, the same image in memory and in the log file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

#pragma pack(push, 1)
struct QsoRecord {
    LenStr<4> serial;       // offset 0: contact number right-aligned in four characters
    LenStr<6> date;         // offset 5: DDMMYY
    LenStr<4> time;         // offset 12: hhmm, UTC
    LenStr<3> band;         // offset 17: "80 ", "40 " or "2  "
    LenStr<14> call;        // offset 21
    LenStr<3> rstSent;      // offset 36
    LenStr<3> rstReceived;  // offset 40
    LenStr<9> exchange;     // offset 44
    LenStr<1> mode;         // offset 54: "S", "C" or "F"
    std::uint8_t pointsLow = 0;  // offset 56: points, signed 16-bit little-endian
    std::uint8_t pointsHigh = 0;

    std::int16_t Points() const {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(pointsLow | (pointsHigh << 8)));
    }
    void SetPoints(int points) {
        const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(points));
        pointsLow = static_cast<std::uint8_t>(value & 0xFF);
        pointsHigh = static_cast<std::uint8_t>(value >> 8);
    }
    // The band's first digit, '8', '4' or '2': HF is '8' or '4'.
    char BandDigit() const { return band.chars[0]; }
    // Cuts every length byte read from a file to its field's capacity.
    void ClampLengths();
};
#pragma pack(pop)

static_assert(sizeof(QsoRecord) == 58, "the log file's record is 58 bytes");
static_assert(offsetof(QsoRecord, call) == 21 && offsetof(QsoRecord, exchange) == 44 &&
              offsetof(QsoRecord, pointsLow) == 56);

// Band and mode codes, 1-based as the tables are.
constexpr std::uint8_t BandCount = 3;
constexpr std::uint8_t ModeCount = 3;
// BandNames[1..3], ModeLetters[1..3], DefaultReports[1..3]; entry 0 is unused.
extern const std::string_view BandNames[BandCount + 1];
extern const std::string_view ModeLetters[ModeCount + 1];
extern const std::string_view DefaultReports[ModeCount + 1];

// The band code of a record's band text, 0 for a text that is no band of the contest.
std::uint8_t BandCodeOf(std::string_view bandText);
// The mode code of a record's mode letter, 0 for a letter that is no mode of the contest.
std::uint8_t ModeCodeOf(std::string_view modeLetter);
// The three-letter text of a record's mode letter ("SSB", "CW ", "FM "); any other letter
// leaves the text as it was.
void ModeTextOf(std::string_view modeLetter, LenStr<3>& text);

// The serial text of record index i: i right-aligned in four characters.
LenStr<4> SerialText(unsigned index);

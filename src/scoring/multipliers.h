#pragma once
// The counties and special stations of the multiplier file, and the multipliers worked.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

struct County {
    LenStr<2> code;
    LenStr<19> name;
};
struct SpecialStation {
    LenStr<14> call;
    std::int16_t points = 0;
};
struct CountyTable {
    County counties[81]; // 1..80
    std::uint16_t countyCount = 0;
    SpecialStation specials[51]; // 1..50
    std::uint8_t specialCount = 0;
};
struct WorkedTable {
    LenStr<5> rows[3][81]; // rows 1..2, entries 1..80; also one list of 160 entries
    LenStr<5>& Entry(int index) { return rows[1 + (index - 1) / 80][1 + (index - 1) % 80]; }
};

extern CountyTable countyTable;
extern WorkedTable workedTable;
extern std::uint16_t multiplierCount;

constexpr std::string_view CountyFileName = "POWIATY.DAT";

void LoadCountyFile();
// True when the loaded file gave a county that can count: the county search stops at the
// first entry without a code, so a file whose first county has none scores no multiplier.
bool CountyFileHasCounties();
void SetCounty(int index, std::string_view code, std::string_view name);
void MarkWorkedCounty(std::string_view code, std::uint8_t band);
void MarkBigSquare(std::string_view square);
// Whether a county counts already on the band (1 or 2), and a big square on 2 m.
bool IsCountyWorked(std::string_view code, std::uint8_t band);
bool IsBigSquareWorked(std::string_view square);
void ClearWorkedTable();
void ShowCountyList();
void ShowCounty(std::string_view code);
void ShowWorkedMultipliers();

void ResetMultipliers();

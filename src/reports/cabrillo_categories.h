#pragma once
// The category lines of a Cabrillo 3.0 header, decided from the contest's category, the log
// and the dialog's answers. Pure: every input is an argument.

#include <cstdint>
#include <string_view>

// Which bands and modes the log holds, one bit per code (bit 1 80 m, bit 2 40 m, bit 3 2 m;
// bit 1 SSB, bit 2 CW, bit 3 FM).
struct LogBandsAndModes {
    unsigned bands = 0;
    unsigned modes = 0;
};

// CHECKLOG for a check log ("DO KONTR..."), MULTI-OP when the operators' answer names more
// than one call, else SINGLE-OP.
std::string_view CategoryOperator(std::string_view category, std::string_view operators);
// 80M, 40M or 2M when the log holds that band alone, ALL for more than one band; an empty log
// takes the category's band (2M for UKF and its check log, ALL on HF).
std::string_view CategoryBand(std::string_view category, unsigned bands);
// CW, SSB or FM when the log holds that mode alone, else MIXED.
std::string_view CategoryMode(unsigned modes);
// QRP in the group of QRP stations; otherwise by the power answered: up to 5 W QRP, up to
// 100 W LOW, above HIGH.
std::string_view CategoryPower(std::string_view category, std::uint16_t powerW);
// By the own call's suffix: /P PORTABLE, /M and /MM MOBILE, else FIXED.
std::string_view CategoryStation(std::string_view stationCall);
// The contest's own group for CATEGORY-OVERLAY: GR1 coastal, GR2 other, GR3 QRP, GR4 2 m;
// empty for a check log (told by CATEGORY-OPERATOR) and an unknown category.
std::string_view ContestGroup(std::string_view category);

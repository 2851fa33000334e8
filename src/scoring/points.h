#pragma once
// Contact points by the contest's rules and the re-scoring of the log.

#include <cstdint>
#include <string_view>

#include "core/qso_record.h"
#include "shared/len_str.h"

bool IsPolishCall(std::string_view call);
// The county code an HF exchange counts by: the text, or its first two characters when it
// holds a '/' (GD/M).
std::string_view CountyKey(std::string_view text);
// Whether the county file lists the code, as the scoring finds it.
bool IsListedCounty(std::string_view key);
// The big square of a 2 m exchange as scoring pads it; false when it holds no valid locator.
bool LocatorSquareOf(const LenStr<9>& exchange, LenStr<4>& square);
void ScoreCounty(std::string_view text, std::uint8_t band, std::int16_t& points);
void ApplySpecialRules(std::string_view call, std::int16_t& points, QsoRecord& record);
// Scores the line being typed; false when a 2 m exchange holds no valid locator.
bool ScoreContact(QsoRecord& record);
// Scores a record read from the log file, by its own band.
void ScoreLoadedRecord(QsoRecord& record);
void RescoreLog();

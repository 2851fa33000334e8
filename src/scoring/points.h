#pragma once
// Contact points by the contest's rules and the re-scoring of the log.

#include <cstdint>
#include <string_view>

#include "core/qso_record.h"
#include "shared/len_str.h"

bool IsPolishCall(std::string_view call);
void ScoreCounty(std::string_view text, std::uint8_t band, std::int16_t& points);
void ApplySpecialRules(std::string_view call, std::int16_t& points, QsoRecord& record);
// Scores the line being typed; false when a 2 m exchange holds no valid locator.
bool ScoreContact(QsoRecord& record);
// Scores a record read from the log file, by its own band.
void ScoreLoadedRecord(QsoRecord& record);
void RescoreLog();

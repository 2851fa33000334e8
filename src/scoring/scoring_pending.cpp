// Temporary stand-ins for scoring while it is being written; removed when scoring lands.
#include "core/clock_texts.h"
#include "scoring/duplicates.h"
#include "scoring/edit_line.h"
#include "scoring/locator.h"
#include "scoring/multipliers.h"
#include "scoring/points.h"
#include "scoring/statistics.h"

// The coordinates start at zero, and LocatorToLonLat can only write zeros into the pair it is
// given.
double ownLon = 0, ownLat = 0, targetLon = 0, targetLat = 0, lastAzimuth = 0;
// Every text is refused, so a caller that checks first never goes on to a distance.
bool IsValidLocator(std::string_view) { return false; }
void LocatorToLonLat(std::string_view, double& lon, double& lat) { lon = lat = 0; }
std::int16_t DistanceAzimuth(double, double, double, double) { return 0; }
void QrbCalculator() {}
void ResetLocatorState() {}
bool lineEdited = false;
// The text is left untouched and the result is set to Esc on each call, so the caller's loop ends
// without a change.
void EditLine(int, int, int, LenStr<35>&, EditLineResult& result) { result = EditLineResult::Esc; }
// Code 1 for whatever text comes in, so a choice made by band code takes the branch of band 1.
std::uint8_t BandCodeOf(std::string_view) { return 1; }
void ModeTextOf(std::string_view, LenStr<3>&) {}
bool IsPolishCall(std::string_view) { return false; }
void ScoreCounty(std::string_view, std::uint8_t, std::int16_t& points) { points = 1; }
void ApplySpecialRules(std::string_view, std::int16_t&, QsoRecord&) {}
// One point whatever the band or exchange; the result is true, so no line is refused here.
bool ScoreContact(QsoRecord& record) {
    record.SetPoints(1);
    return true;
}
void ScoreLoadedRecord(QsoRecord&) {}
void RescoreLog() {}
// The return converts the view to LenStr<14>, which cuts it to 14 characters; nothing else is
// changed.
LenStr<14> NormalizeCall(std::string_view call) { return call; }
bool CheckDuplicate(std::string_view, std::string_view, std::string_view) { return false; }
void WarnNoDigit(std::string_view) {}
// The county and special station counts start at 0, so a loop bounded by them does nothing.
CountyTable countyTable;
WorkedTable workedTable;
std::uint16_t multiplierCount = 0;
void LoadCountyFile() {}
void SetCounty(int, std::string_view, std::string_view) {}
void MarkWorkedCounty(std::string_view, std::uint8_t) {}
void MarkBigSquare(std::string_view) {}
void ClearWorkedTable() {}
void ShowCountyList() {}
void ShowCounty(std::string_view) {}
void ShowWorkedMultipliers() {}
void ResetMultipliers() {}
std::uint16_t modeCount[4] = {};
std::int32_t modePoints[4] = {};
std::uint16_t odx = 0;
void RefreshStatistics(std::uint16_t, std::uint8_t) {}
void ResetStatistics() {}
LenStr<4> BiosTime() { return "0000"; }
LenStr<8> ClockText() { return "00:00:00"; }
LenStr<6> RtcDate() { return "010126"; }
LenStr<2> Hex2(std::uint8_t) { return "00"; }
void TimeDialog() {}
void EditQsoTime() {}

/*
 * Writes the version 2.0 log: a labelled header, one QSO line for each record, then the end line.
 * The category's first letter is read once per export and settles the layout of header and QSO
 * lines alike, while the score makes its own test of it. Station data, log and statistics come
 * from global state, so the statistics must be up to date before the call. The power given is also
 * kept in the station description, where the ADIF export finds it.
 */
#include "reports/cabrillo.h"

#include <string_view>

#include "console/platform/text_file.h"
#include "core/contact_frequencies.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "reports/cabrillo_fields.h"
#include "reports/cabrillo_lines.h"
#include "scoring/multipliers.h"
#include "scoring/statistics.h"

StationDescription stationDescription;
CabrilloVersion cabrilloVersion = CabrilloVersion::V2;

namespace {

constexpr std::string_view VersionText = "1.5\xE1";
constexpr std::int64_t BigSquareBonus = 500;

// The layout follows the category's first letter: "K" the HF categories, every other the
// VHF one; only "U" (UKF) names the locator.
bool IsHfCategory() {
    // At counts from 1; the test for an empty category comes first, so no character is asked of an
    // empty text.
    return !contestParams.category.Empty() && contestParams.category.At(1) == 'K';
}
bool HasLocatorLine() {
    return !contestParams.category.Empty() && contestParams.category.At(1) == 'U';
}

// "QSO: " and the frequency, or on a 2 m line of the VHF layout "QSO:144000": both keep the
// columns. A band without a frequency text gets five blanks. A contact whose frequency rig
// control knew has it in kHz instead of the band edge.
void WriteFrequency(platform::TextFile& file, const QsoRecord& record, std::uint32_t frequencyHz,
                    bool hf) {
    // A known frequency goes before the band, on 2 m too, and returns early so that the band edge
    // is not written as well.
    if (frequencyHz != 0) {
        file.Write("QSO:");
        file.Write(FrequencyToCabrillo(frequencyHz).View());
        return;
    }
    // The blank after "QSO:" gives way to the sixth digit: "QSO:144000" is ten characters, just
    // like "QSO: " with a five-character frequency.
    if (!hf && record.band.View().substr(0, 3) == "2  ") {
        file.Write("QSO:144000");
        return;
    }
    file.Write("QSO: ");
    const LenStr<5> frequency = BandToFrequency(record.band.View());
    // The five blanks stand in for a missing frequency, so the columns behind it do not shift.
    file.Write(frequency.Empty() ? std::string_view("     ") : frequency.View());
}

void WriteQsoLine(platform::TextFile& file, unsigned index, bool hf) {
    const QsoRecord& record = logTable.Record(index);
    WriteFrequency(file, record, ContactFrequencyHz(index), hf);
    WriteQsoMiddle(file, record);
    file.Write(PadNumber5(record.serial.View()).View());
    file.Write(" ");
    file.Write(PadCall(record.call.View()).View());
    file.Write(" ");
    file.Write(record.rstReceived.View());
    file.Write(" ");
    // Only the HF layout pads the exchange as a number; the VHF one writes it as logged. The
    // padded temporary lives until Write returns, so its view stays valid.
    file.Write(hf ? PadNumber5(record.exchange.View()).View() : record.exchange.View());
    file.WriteLine(" 0");
}

} // namespace

std::int32_t ClaimedScore() {
    // A check log claims what the statistics column shows: its band decides the rule.
    if (!IsHfCategory() && !HasLocatorLine()) {
        return PanelScore();
    }
    const bool hf = IsHfCategory();
    // The sum is taken in 64 bits so that adding and multiplying do not overflow on the way. HF
    // leaves out the third mode's points.
    const std::int64_t points = hf ? std::int64_t{modePoints[1]} + modePoints[2]
                                   : std::int64_t{modePoints[1]} + modePoints[2] + modePoints[3];
    // With 60 points and 3 multipliers HF claims 60 * 3 = 180, the other branch 60 + 500 * 3 =
    // 1560.
    const std::int64_t score =
        hf ? points * multiplierCount : points + BigSquareBonus * multiplierCount;
    // Keeps the low 32 bits: a larger score wraps instead of being capped.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(score));
}

void WriteCabrillo(std::uint16_t power, const LenStr<20>& email) {
    const bool hf = IsHfCategory();
    stationDescription.powerW = power;
    LenStr<12> name = programState.contestName;
    name.Append(".CBR");

    platform::TextFile file;
    file.Create(name.View());
    file.WriteLine("START-OF-LOG: 2.0");
    WriteLabelled(file, "CALLSIGN: ", contestParams.stationCall.View());
    if (HasLocatorLine()) {
        WriteLabelled(file, "LOCATOR : ", contestParams.locator.View());
    }
    WriteLabelled(file, "CATEGORY: ", hf ? "KF" : "UKF");
    WriteLabelled(file, "PROVINCE : ", contestParams.sentReport.View());
    WriteLabelled(file, "CLAIMED-SCORE: ", DecimalText(ClaimedScore()).View());
    WriteLabelled(file, "CLUB: ", stationDescription.club.View());
    file.WriteLine("CONTEST: TALMIR");
    WriteLabelled(file, "NAME: ", contestParams.operatorName.View());
    WriteLabelled(file, "ADDRESS: ", contestParams.homeAddress.View());
    file.WriteLine("ADDRESS: ");
    WriteLabelled(file, "OPERATORS: ", stationDescription.operators.View());
    WriteLabelled(file, "E-MAIL: ", email.View());
    WriteLabelled(file, "SOAPBOX: RIG:", stationDescription.rig.View());
    WriteLabelled(file, "SOAPBOX: PWR:", DecimalText(power).View());
    WriteLabelled(file, "SOAPBOX: ANT:", stationDescription.antenna.View());
    WriteLabelled(file, "SOAPBOX: SW:TALMIR ver ", VersionText);
    // Records count from 1 and newIndex is one past the last, so a newIndex of 1 writes a log
    // without QSO lines.
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        WriteQsoLine(file, i, hf);
    }
    file.WriteLine("END-OF-LOG:");
    file.Close();
}

// Also sets the power back to 0, after which the ADIF export leaves out its power field until a
// log is written again.
void ResetCabrillo() {
    stationDescription = StationDescription{};
    cabrilloVersion = CabrilloVersion::V2;
}

// The Cabrillo 3.0 log: the header a contest robot reads, with its CATEGORY-* lines decided
// from the set-up, the log and the dialog, and QSO lines that carry the exchange as sent.
#include <string_view>

#include "platform/files/text_file.h"
#include "core/contact_frequencies.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "reports/cabrillo.h"
#include "reports/cabrillo_categories.h"
#include "reports/cabrillo_fields.h"
#include "reports/cabrillo_lines.h"
#include "reports/contact_exchange.h"

namespace {

constexpr std::string_view CreatedBy = "TALMIR ver 1.5\xE1";
// The exchange columns: a county or serial on 80 m and 40 m, serial and locator on 2 m.
constexpr std::size_t HfExchangeWidth = 6;
constexpr std::size_t VhfExchangeWidth = 10;

// The text and blanks behind it up to width; a longer text is written whole.
void WritePadded(platform::TextFile& file, std::string_view text, std::size_t width) {
    file.Write(text);
    for (std::size_t n = text.size(); n < width; ++n) {
        file.Write(" ");
    }
}

// The frequency column: the kHz on 80 m and 40 m (where rig control knew the frequency, else
// the band edge), right-aligned in five; the band designator 144 on 2 m, which readers take
// for the band (some refuse kHz above 30 MHz); five blanks for a band the contest lacks.
LenStr<6> Frequency(const QsoRecord& record, std::uint32_t frequencyHz) {
    if (IsVhfContact(record)) {
        return "  144";
    }
    if (frequencyHz != 0) {
        const LenStr<6> khz = FrequencyToCabrillo(frequencyHz);
        // FrequencyToCabrillo fills six columns; the blank before a four-digit kHz is the
        // separator here.
        return khz.View().substr(khz.Length() > 5 && khz.At(1) == ' ' ? 1 : 0);
    }
    const LenStr<5> edge = BandToFrequency(record.band.View());
    return edge.Empty() ? LenStr<6>("     ") : LenStr<6>(edge);
}

// An exchange column with nothing in it (no own county answered, nothing logged) holds "-":
// readers split the line at blanks, and a gap would shift the worked call and the fields
// behind it.
void WriteExchange(platform::TextFile& file, std::string_view exchange, std::size_t width) {
    WritePadded(file, exchange.empty() ? std::string_view("-") : exchange, width);
}

void WriteQsoLine(platform::TextFile& file, unsigned index) {
    const QsoRecord& record = logTable.Record(index);
    const std::size_t exchangeWidth = IsVhfContact(record) ? VhfExchangeWidth : HfExchangeWidth;
    file.Write("QSO: ");
    file.Write(Frequency(record, ContactFrequencyHz(index)).View());
    WriteQsoMiddle(file, record);
    WriteExchange(file, SentExchange(record).View(), exchangeWidth);
    file.Write(" ");
    file.Write(PadCall(record.call.View()).View());
    file.Write(" ");
    file.Write(record.rstReceived.View());
    file.Write(" ");
    WriteExchange(file, ReceivedExchange(record).View(), exchangeWidth);
    file.WriteLine(" 0");
}

// The bands and modes of the log; code 0 (a band or mode the contest lacks) sets bit 0, so
// that it counts as one more of them.
LogBandsAndModes BandsAndModes() {
    LogBandsAndModes used;
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        const QsoRecord& record = logTable.Record(i);
        used.bands |= 1U << BandCodeOf(record.band.View());
        used.modes |= 1U << ModeCodeOf(record.mode.View());
    }
    return used;
}

void WriteCategories(platform::TextFile& file, std::uint16_t power) {
    const std::string_view category = contestParams.category.View();
    const LogBandsAndModes used = BandsAndModes();
    WriteLabelled(file, "CATEGORY-OPERATOR: ",
                  CategoryOperator(category, stationDescription.operators.View()));
    WriteLabelled(file, "CATEGORY-BAND: ", CategoryBand(category, used.bands));
    WriteLabelled(file, "CATEGORY-MODE: ", CategoryMode(used.modes));
    WriteLabelled(file, "CATEGORY-POWER: ", CategoryPower(category, power));
    WriteLabelled(file, "CATEGORY-STATION: ",
                  CategoryStation(contestParams.stationCall.View()));
    file.WriteLine("CATEGORY-TRANSMITTER: ONE");
    const std::string_view group = ContestGroup(category);
    if (!group.empty()) {
        WriteLabelled(file, "CATEGORY-OVERLAY: ", group);
    }
}

} // namespace

void WriteCabrillo3(std::uint16_t power, const LenStr<20>& email) {
    stationDescription.powerW = power;
    LenStr<12> name = programState.contestName;
    name.Append(".CBR");

    platform::TextFile file;
    file.Create(name.View());
    file.WriteLine("START-OF-LOG: 3.0");
    file.WriteLine("CONTEST: TALMIR");
    WriteLabelled(file, "CALLSIGN: ", contestParams.stationCall.View());
    WriteCategories(file, power);
    WriteLabelled(file, "GRID-LOCATOR: ", contestParams.locator.View());
    WriteLabelled(file, "CLAIMED-SCORE: ", DecimalText(ClaimedScore()).View());
    WriteLabelled(file, "CLUB: ", stationDescription.club.View());
    WriteLabelled(file, "NAME: ", contestParams.operatorName.View());
    WriteLabelled(file, "ADDRESS: ", contestParams.homeAddress.View());
    // A station worked by its owner alone names him by the station's call.
    WriteLabelled(file, "OPERATORS: ", stationDescription.operators.Empty()
                                           ? contestParams.stationCall.View()
                                           : stationDescription.operators.View());
    WriteLabelled(file, "EMAIL: ", email.View());
    WriteLabelled(file, "CREATED-BY: ", CreatedBy);
    WriteLabelled(file, "SOAPBOX: RIG:", stationDescription.rig.View());
    WriteLabelled(file, "SOAPBOX: PWR:", DecimalText(power).View());
    WriteLabelled(file, "SOAPBOX: ANT:", stationDescription.antenna.View());
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        WriteQsoLine(file, i);
    }
    file.WriteLine("END-OF-LOG:");
    file.Close();
}

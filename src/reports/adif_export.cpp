#include "reports/adif_export.h"

#include "commands/message_bar.h"
#include "console/platform/text_file.h"
#include "core/clock_texts.h"
#include "core/contact_frequencies.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/keyer_display.h"
#include "reports/cabrillo.h"
#include "reports/contact_exchange.h"
#include "reports/adif_fields.h"
#include "reports/field_text.h"
#include "scoring/locator.h"

namespace {

constexpr std::string_view VersionText = "1.5\xE1";
constexpr std::string_view AdifVersion = "3.1.4";
// An ADIF string holds ASCII only: the version's byte E1h, a beta, is spelt out.
constexpr std::string_view AsciiVersionText = "1.5beta";
constexpr std::string_view ContestId = "TALMIR";

enum class Content { Seed, WithExchange };

// The free text of the header: the program, the station and the date of the export.
void WriteHeaderText(platform::TextFile& file) {
    file.Write("Eksport z Talmir ver ");
    file.Write(VersionText);
    file.Write(" *** ");
    file.Write(contestParams.stationCall.View());
    file.Write(" *** ");
    file.Write(RtcDate().View());
}

void WriteHeader(platform::TextFile& file) {
    WriteHeaderText(file);
    file.WriteLine(" <eoh>");
}

// The free text on a line of its own, then the header fields.
void WriteHeaderFields(platform::TextFile& file) {
    WriteHeaderText(file);
    file.WriteLine();
    AdifField(file, "<adif_ver:", AdifVersion);
    AdifField(file, "<programid:", "TALMIR");
    AdifField(file, "<programversion:", AsciiVersionText);
    AdifField(file, "<created_timestamp:",
              AdifTimestamp(RtcDate().View(), ClockText().View()).View());
    file.WriteLine();
    file.WriteLine("<eoh>");
}

// The exchange line of a record: the contest, what was received and sent, the serials of a
// 2 m contact, the own locator, call and operator, and the power where it was answered.
void WriteExchange(platform::TextFile& file, const QsoRecord& record) {
    AdifField(file, "<contest_id:", ContestId);
    AdifField(file, "<srx_string:", ReceivedExchange(record).View());
    AdifField(file, "<stx_string:", SentExchange(record).View());
    if (IsVhfContact(record)) {
        const LenStr<4> received = SerialNumber(TextPart(record.exchange.View(), 0, 3));
        if (!received.Empty()) {
            AdifField(file, "<srx:", received.View());
        }
        AdifField(file, "<stx:", SerialNumber(SentSerial(record).View()).View());
    }
    const LenStr<6> ownLocator = FirstWithoutBlanks<6>(contestParams.locator.View());
    if (IsValidLocator(ownLocator.View())) {
        AdifField(file, "<my_gridsquare:", ownLocator.View());
    }
    const LenStr<12> ownCall = AdifCall(contestParams.stationCall.View());
    AdifField(file, "<station_callsign:", ownCall.View());
    AdifField(file, "<operator:", ownCall.View());
    if (stationDescription.powerW != 0) {
        AdifField(file, "<tx_pwr:", DecimalText(stationDescription.powerW).View());
    }
    file.WriteLine();
}

// Up to four lines: call, date, time and band, and the frequency where rig control knew it;
// mode and reports; the grid square when the exchange holds a valid locator after its serial;
// the end of the record.
void WriteRecord(platform::TextFile& file, const QsoRecord& record, std::uint32_t frequencyHz,
                 Content content) {
    AdifField(file, "<call:", AdifCall(record.call.View()).View());
    AdifField(file, "<qso_date:", AdifDate(record.date.View()).View(), true);
    AdifField(file, "<time_on:", record.time.View());
    AdifField(file, "<band:", AdifBand(record.band.View()).View());
    if (frequencyHz != 0) {
        AdifField(file, "<freq:", AdifFrequency(frequencyHz).View());
    }
    file.WriteLine();
    AdifField(file, "<mode:", AdifMode(record.mode.View()).View());
    AdifField(file, RstTags[1], AdifReport(record.rstSent.View()).View());
    AdifField(file, RstTags[2], AdifReport(record.rstReceived.View()).View());
    file.WriteLine();
    const std::string_view locator = TextPart(record.exchange.View(), 3, 6);
    if (IsValidLocator(locator)) {
        AdifField(file, "<gridsquare:", locator);
        file.WriteLine();
    }
    if (content == Content::WithExchange) {
        WriteExchange(file, record);
    }
    file.WriteLine("<eor>");
}

void Export(Content content) {
    LenStr<12> name = programState.contestName;
    name.Append(".ADI");
    platform::TextFile file;
    file.Create(name.View());
    if (content == Content::Seed) {
        WriteHeader(file);
    } else {
        WriteHeaderFields(file);
    }
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        WriteRecord(file, logTable.Record(i), ContactFrequencyHz(i), content);
    }
    file.Close();

    LenStr<35> message = "Conversion ready -> ";
    message.Append(name.View());
    message.Append(" !");
    ShowMessageBar(message.View());
}

} // namespace

void ExportAdif() {
    Export(Content::Seed);
}

void ExportAdifWithExchange() {
    Export(Content::WithExchange);
}

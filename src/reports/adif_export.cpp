#include "reports/adif_export.h"

#include "console/message_line.h"
#include "platform/files/text_file.h"
#include "core/clock_texts.h"
#include "core/contact_frequencies.h"
#include "core/contest_params.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "reports/adif_fields.h"
#include "reports/field_text.h"
#include "scoring/locator.h"

namespace {

constexpr std::string_view VersionText = "1.5\xE1";

void WriteHeader(platform::TextFile& file) {
    file.Write("Eksport z Talmir ver ");
    file.Write(VersionText);
    file.Write(" *** ");
    file.Write(contestParams.stationCall.View());
    file.Write(" *** ");
    file.Write(RtcDate().View());
    file.WriteLine(" <eoh>");
}

// Up to four lines: call, date, time and band, and the frequency where rig control knew it;
// mode and reports; the grid square when the exchange holds a valid locator after its serial;
// the end of the record.
void WriteRecord(platform::TextFile& file, const QsoRecord& record, std::uint32_t frequencyHz) {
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
    file.WriteLine("<eor>");
}

} // namespace

void ExportAdif() {
    LenStr<12> name = programState.contestName;
    name.Append(".ADI");
    platform::TextFile file;
    file.Create(name.View());
    WriteHeader(file);
    for (unsigned i = 1; i < logTable.newIndex; ++i) {
        WriteRecord(file, logTable.Record(i), ContactFrequencyHz(i));
    }
    file.Close();

    LenStr<35> message = "Conversion ready -> ";
    message.Append(name.View());
    message.Append(" !");
    ShowMessageBar(message.View());
}

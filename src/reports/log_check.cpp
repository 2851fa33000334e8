/*
 * Looks through the log for doubtful contacts and hands each finding to a callback, with the kind
 * of doubt and, where two contacts are compared, the number of the other. The normalised calls are
 * filled in first, because several of the checks read them. The checks then run one after another
 * over the same contacts, so one contact can be reported more than once. The list file is written
 * by such a callback, line by line as the findings arrive. The work tables are shared by all
 * calls, so two checks must not overlap.
 */
#include "reports/log_check.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "platform/files/text_file.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "keyer/keyer_display.h"
#include "reports/contest_period.h"
#include "reports/contest_summary.h"
#include "reports/field_text.h"
#include "scoring/call_database.h"
#include "scoring/duplicates.h"
#include "scoring/master_calls.h"
#include "scoring/multipliers.h"
#include "scoring/points.h"

namespace {

// The contacts' minutes, sorted, for the contest's period: static, so that a check while the
// contest runs allocates nothing.
std::array<std::int64_t, MaxLogRecords + 1> sortedMinutes;
// The calls as the duplicate rule compares them, by contact number, taken once per check.
std::array<LenStr<14>, MaxLogRecords + 1> normalizedCalls;

const QsoRecord& RecordAt(std::uint16_t index) {
    return logTable.Record(index);
}

// newIndex is the number the next contact will get. For an empty log it is 1, the result is 0 and
// the loops from 1 do not run; a newIndex of 0 would wrap to 65535.
std::uint16_t LastContact() {
    return static_cast<std::uint16_t>(logTable.newIndex - 1);
}

// What must agree between two contacts of one station: on 2 m the locator behind the serial;
// on 80 m and 40 m the county of a Polish station (a foreign one sends a serial, which
// changes from contact to contact); empty where nothing must agree.
std::string_view ExchangeKey(const QsoRecord& record) {
    if (record.BandDigit() == '2') {
        // In "001JO90AB" the three digits of the serial are passed over and "JO90AB" is left. An
        // exchange of three characters or fewer gives an empty key, which the checks take as
        // nothing to compare.
        return TextPart(record.exchange.View(), 3, 6);
    }
    const std::string_view call = record.call.View();
    // A station at sea (/MM) sends no county, even with a Polish call.
    if (!IsPolishCall(call) || call.find("/MM") != std::string_view::npos) {
        return {};
    }
    return record.exchange.View();
}

unsigned ContactsOf(const LenStr<14>& call) {
    unsigned count = 0;
    for (std::uint16_t i = 1; i <= LastContact(); ++i) {
        count += normalizedCalls[i] == call ? 1U : 0U;
    }
    return count;
}

// Takes each pair from both sides, because the counts decide which of the two is the suspect. With
// SP1ABC worked three times and SP1ABD once, the contact with SP1ABD sees 1 < 3 and is reported,
// while those with SP1ABC see 3 < 1 and are not.
void CheckSimilarCalls(SuspectSink sink, void* context) {
    for (std::uint16_t s = 1; s <= LastContact(); ++s) {
        const LenStr<14>& call = normalizedCalls[s];
        for (std::uint16_t o = 1; o <= LastContact(); ++o) {
            const LenStr<14>& otherCall = normalizedCalls[o];
            if (call.Empty() || !OneCharacterApart(call.View(), otherCall.View())) {
                continue;
            }
            const bool otherBand = RecordAt(s).band != RecordAt(o).band;
            const std::string_view key = ExchangeKey(RecordAt(s));
            const bool sameExchange = !key.empty() && key == ExchangeKey(RecordAt(o));
            // On the same band the two exchanges must agree and not be empty; on different bands
            // the likeness of the calls is enough.
            if (!otherBand && !sameExchange) {
                continue;
            }
            // Each count goes through the whole log, so it is left until the pair has passed the
            // cheaper tests.
            const unsigned mine = ContactsOf(call);
            const unsigned theirs = ContactsOf(otherCall);
            // On equal counts the contact numbers decide: of contacts 3 and 7, with calls worked
            // once each, 7 is reported and 3 is not.
            if (mine < theirs || (mine == theirs && s > o)) {
                sink({s, otherBand ? SuspectKind::SimilarCallBand : SuspectKind::SimilarCall, o},
                     context);
                // One report for a contact is enough; it names the first contact in the log that
                // meets the conditions.
                break;
            }
        }
    }
}

// Compares a contact with the earlier ones alone, so the later of two differing contacts is
// reported, with the first earlier one that differs. The loop starts at 2 because contact 1 has
// nothing before it.
void CheckChangedExchanges(SuspectSink sink, void* context) {
    for (std::uint16_t s = 2; s <= LastContact(); ++s) {
        const QsoRecord& record = RecordAt(s);
        const LenStr<14>& call = normalizedCalls[s];
        const std::string_view key = ExchangeKey(record);
        for (std::uint16_t o = 1; o < s && !key.empty(); ++o) {
            const QsoRecord& earlier = RecordAt(o);
            // A locator from 2 m and a county from 80 m or 40 m would always differ, so the two
            // kinds of band are kept apart.
            const bool sameBandKind = (earlier.BandDigit() == '2') == (record.BandDigit() == '2');
            // A different exchange on the same band and mode is not reported here.
            const bool otherBandOrMode = earlier.band != record.band || earlier.mode != record.mode;
            const std::string_view earlierKey = ExchangeKey(earlier);
            if (sameBandKind && otherBandOrMode && !earlierKey.empty() && earlierKey != key &&
                normalizedCalls[o] == call) {
                sink({s, SuspectKind::ExchangeChanged, o}, context);
                break;
            }
        }
    }
}

bool IsSpecialStation(std::string_view call) {
    const LenStr<14> key = FirstWithoutBlanks<14>(call);
    // The table is used from 1, and the limit of 50 holds even if specialCount is larger.
    for (unsigned k = 1; k <= countyTable.specialCount && k <= 50; ++k) {
        if (key == countyTable.specials[k].call) {
            return true;
        }
    }
    return false;
}

// The county file's codes as the scoring reads them: two characters, up to the first blank
// line; an exchange with '/' (GD/M) counts by its first two characters.
bool IsListedCounty(std::string_view exchange) {
    const std::string_view key =
        exchange.find('/') != std::string_view::npos ? exchange.substr(0, 2) : exchange;
    for (int i = 1; i <= 80 && !countyTable.counties[i].code.Empty(); ++i) {
        const LenStr<2>& code = countyTable.counties[i].code;
        // A code of one character is passed over and the search goes on; an empty one ends it. The
        // whole key must match, so "GDA" is not found under "GD", while "GD/M" is.
        if (code.Length() == 2 && code == key) {
            return true;
        }
    }
    return false;
}

void CheckCounties(SuspectSink sink, void* context) {
    for (std::uint16_t s = 1; s <= LastContact(); ++s) {
        const QsoRecord& record = RecordAt(s);
        // The exchange of a 2 m contact holds a locator, and special stations are not held to the
        // county list.
        if (record.BandDigit() == '2' || IsSpecialStation(record.call.View())) {
            continue;
        }
        const std::string_view county = ExchangeKey(record);
        // An empty key, as for a foreign station, is no county to look up and is not reported.
        if (!county.empty() && !IsListedCounty(county.substr(0, 5))) {
            sink({s, SuspectKind::UnknownCounty, 0}, context);
        }
    }
}

// Known as logged or as the duplicate rule compares it (SP1ABC for SP1ABC/P).
bool CallKnown(std::string_view call) {
    return MasterCallsKnow(call.data(), call.size()) || CallDatabaseKnows(call);
}

void CheckUnknownCalls(SuspectSink sink, void* context) {
    if (MasterCallCount() == 0 && callDatabase.lineCount == 0) {
        return;
    }
    for (std::uint16_t s = 1; s <= LastContact(); ++s) {
        const LenStr<14> call = FirstWithoutBlanks<14>(RecordAt(s).call.View());
        // Reported when both spellings are unknown; a contact without a call is passed over.
        if (!call.Empty() && !CallKnown(call.View()) && !CallKnown(normalizedCalls[s].View())) {
            sink({s, SuspectKind::UnknownCall, 0}, context);
        }
    }
}

// Works in two passes: the first collects the minutes of the contacts with a valid date and time
// and finds the period from them, the second holds each contact against that period. A contact
// without a valid time has no part in finding the period but is still reported.
void CheckPeriod(SuspectSink sink, void* context) {
    std::size_t count = 0;
    for (std::uint16_t i = 1; i <= LastContact(); ++i) {
        std::int64_t minute = 0;
        if (ContactMinute(RecordAt(i).date, RecordAt(i).time, minute)) {
            sortedMinutes[count++] = minute;
        }
    }
    // Sorts the filled part alone; behind it may lie minutes left by an earlier check of a longer
    // log.
    std::sort(sortedMinutes.begin(), sortedMinutes.begin() + static_cast<std::ptrdiff_t>(count));
    const std::span<const std::int64_t> minutes(sortedMinutes.data(), count);
    const PeriodRange period = FindContestPeriod(minutes);
    for (std::uint16_t i = 1; i <= LastContact(); ++i) {
        std::int64_t minute = 0;
        const bool timed = ContactMinute(RecordAt(i).date, RecordAt(i).time, minute);
        // The period is a range of positions in the sorted minutes with end one past its last. For
        // begin 2 and end 9 the limits are minutes[2] and minutes[8], both still inside. The empty
        // period is tested first, since it has no minutes to read as limits.
        if (!timed || period.Count() == 0 || minute < minutes[period.begin] ||
            minute > minutes[period.end - 1]) {
            sink({i, SuspectKind::OutsidePeriod, 0}, context);
        }
    }
}

void CheckScoredDuplicates(SuspectSink sink, void* context) {
    for (std::uint16_t i = 1; i <= LastContact(); ++i) {
        if (RecordAt(i).Points() != 0 && IsEarlierDuplicate(i)) {
            sink({i, SuspectKind::ScoredDuplicate, 0}, context);
        }
    }
}

// One line of NAME.CHK: number, call, band, mode, date, time and the reason.
void WriteSuspect(const Suspect& suspect, platform::TextFile& file) {
    const QsoRecord& record = RecordAt(suspect.index);
    file.Write(SerialText(suspect.index).View());
    file.Write(" ");
    const LenStr<14> call = FirstWithoutBlanks<14>(record.call.View());
    file.Write(call.View());
    // Pads the call to 14 characters so that the columns behind it line up.
    for (std::size_t n = call.Length(); n < 14; ++n) {
        file.Write(" ");
    }
    file.Write(record.band.View());
    file.Write(" ");
    file.Write(record.mode.View());
    file.Write(" ");
    file.Write(record.date.View());
    file.Write(" ");
    file.Write(record.time.View());
    file.Write("  ");
    file.WriteLine(SuspectReason(suspect).View());
}

} // namespace

void CheckLog(SuspectSink sink, void* context) {
    // Overwrites what an earlier check left; entries beyond the last contact may be old, but the
    // checks do not read them.
    for (std::uint16_t i = 1; i <= LastContact(); ++i) {
        normalizedCalls[i] = NormalizeCall(RecordAt(i).call.View());
    }
    CheckSimilarCalls(sink, context);
    CheckChangedExchanges(sink, context);
    CheckCounties(sink, context);
    CheckUnknownCalls(sink, context);
    CheckPeriod(sink, context);
    CheckScoredDuplicates(sink, context);
}

LenStr<60> SuspectReason(const Suspect& suspect) {
    // With no other contact the suspect itself is taken, and so UnknownCounty can quote the
    // suspect's own exchange from the same variable.
    const QsoRecord& other = RecordAt(suspect.other == 0 ? suspect.index : suspect.other);
    const LenStr<14> otherCall = FirstWithoutBlanks<14>(other.call.View());
    LenStr<60> text;
    const auto otherContact = [&text, &suspect] {
        text.Append(" (nr ");
        text.Append(DecimalText(suspect.other).View());
        text.Append(")");
    };
    switch (suspect.kind) {
    case SuspectKind::SimilarCall:
    case SuspectKind::SimilarCallBand:
        text = "podobny do ";
        text.Append(otherCall.View());
        otherContact();
        text.Append(suspect.kind == SuspectKind::SimilarCall ? ", ta sama wymiana"
                                                             : ", inne pasmo");
        break;
    case SuspectKind::ExchangeChanged:
        text = "wymiana inna niz ";
        text.Append(FirstWithoutBlanks<9>(other.exchange.View()).View());
        otherContact();
        break;
    case SuspectKind::UnknownCounty:
        text = "powiat ";
        text.Append(FirstWithoutBlanks<9>(other.exchange.View()).View());
        text.Append(" nieznany w POWIATY.DAT");
        break;
    case SuspectKind::UnknownCall:
        text = "nieznany w pliku znakow i bazie";
        break;
    case SuspectKind::OutsidePeriod:
        text = "poza czasem zawodow";
        break;
    case SuspectKind::ScoredDuplicate:
        text = "powtorzenie z punktami";
        break;
    }
    return text;
}

unsigned WriteLogCheck() {
    LenStr<12> name = programState.contestName;
    name.Append(".CHK");
    platform::TextFile file;
    file.Create(name.View());
    file.WriteLine("Podejrzane QSO (sprawdz przed wyslaniem logu); nic nie zmieniono");
    // The sink is a plain function pointer and its lambda can capture nothing, so file and count
    // travel through the context pointer. The object lives on this stack frame, which is enough
    // because CheckLog calls the sink before it returns.
    struct Writer {
        platform::TextFile* file;
        unsigned count;
    } writer{&file, 0};
    CheckLog(
        [](const Suspect& suspect, void* context) {
            auto& w = *static_cast<Writer*>(context);
            WriteSuspect(suspect, *w.file);
            ++w.count;
        },
        &writer);
    // The count is known after the check, so the word for an empty list comes last.
    if (writer.count == 0) {
        file.WriteLine("Brak");
    }
    file.Close();
    return writer.count;
}

#pragma once
// The duplicate check with its window of earlier contacts, and the missing-digit warning.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

struct QsoRecord;

LenStr<14> NormalizeCall(std::string_view call);
// The duplicate check of the line being entered: the window of earlier contacts drawn, the
// call marked, and the verdict returned; the caller sends the duplicate's notice
// (voice::SendDuplicateNotice), once however many earlier contacts the call repeats.
bool CheckDuplicate(std::string_view call, std::string_view bandText, std::string_view modeLetter);
void WarnNoDigit(std::string_view call);
// The reports, the exchange and the mode text of a contact, each followed by a blank, as the
// lists of the lower area show them.
void WriteReportsAndMode(const QsoRecord& record);

// The duplicate rule applied to a logged record: an earlier line (1 .. index - 1) with the
// same NormalizeCall and mode and, when the record is on 80 m or 40 m, the same band. On 2 m
// the band is not compared; a record of no known band is no duplicate.
bool IsEarlierDuplicate(std::uint16_t index);
// The same rule for every record 1..last in one pass, as re-scoring needs it: Prepare
// indexes the calls once (linear in last), then IsPreparedDuplicate answers for any index up
// to last.
void PrepareDuplicateScan(std::uint16_t last);
bool IsPreparedDuplicate(std::uint16_t index);
// The same rule for a record being loaded, records 1..index - 1 loaded before it and not
// changed since: asked for 1, 2, 3 ... in turn, each answer costs one look-up. Asked again
// or out of turn it indexes the earlier records afresh, so it is always the rule's answer.
bool IsLoadedDuplicate(std::uint16_t index);

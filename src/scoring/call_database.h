#pragma once
// The callsign database of earlier contests (TL_HF.DAT, TL_VHF.DAT) and the call-checking
// aids that search the log.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// The 3000 database cells, reserved at start-up and freed at shutdown.
void AllocateCallDatabase();
void ReleaseCallDatabase();
// Reads the database file of the band in force, or creates it empty.
void LoadCallDatabase();
// kind 1 on 80 m and 40 m, 2 on 2 m.
void LookupCall(const LenStr<14>& call, std::uint8_t kind);
void LearnCall(const LenStr<14>& call, std::string_view exchange);
void SearchDatabase();
void ShowPrefixMatches(const LenStr<14>& call);
void ListPartialMatches(const LenStr<14>& call);

void ResetCallDatabase();

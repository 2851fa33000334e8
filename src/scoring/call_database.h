#pragma once
// The callsign database of earlier contests (TL_HF.DAT, TL_VHF.DAT) and the call-checking
// aids that search the log.

#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

// The database files of the HF contests and of the 2 m ones.
constexpr std::string_view HfDatabaseFileName = "TL_HF.DAT";
constexpr std::string_view VhfDatabaseFileName = "TL_VHF.DAT";

constexpr std::uint16_t MaxDatabaseLines = 3000;
// A database line: the call padded to 14 characters, then the exchange.
constexpr std::size_t DatabaseCallWidth = 14;

struct CallDatabase {
    LenStr<21>* lines = nullptr; // MaxDatabaseLines cells, lines[0] is line 1
    std::uint16_t lineCount = 0; // lines held
};

extern CallDatabase callDatabase;

// The 3000 database cells, reserved at start-up and freed at shutdown.
void AllocateCallDatabase();
void ReleaseCallDatabase();
// Reads the database file of the band in force, or creates it empty. The file name stays
// fixed for the rest of the run. A file of more than 3000 lines is held by its first 3000.
void LoadCallDatabase();
// The start-up's notices on the message line: the database file held more lines than are
// used; with the database option on, the file cannot be written (learning then stays off).
void ShowCallDatabaseNotice();
// kind 1 on 80 m and 40 m, 2 on 2 m. Shows every match in the lower area; on the new line
// the last match becomes the exchange. Sets foundInDatabase.
void LookupCall(const LenStr<14>& call, std::uint8_t kind);
// Appends the call and its exchange to the file (synced before it returns) and, while there
// is room, to the lines in memory. A file that cannot take the line is said on the message
// line and learning stops for the run; the contest goes on.
void LearnCall(const LenStr<14>& call, std::string_view exchange);
// Whether a line of the database held begins with the call (upper case, as logged).
bool CallDatabaseKnows(std::string_view call);
// Alt-D: lists the lines of the database file that contain a typed text.
void SearchDatabase();
// Alt-P: the calls of the check list for the typed call, each once, five at a time: a worked
// one with its last contact, then those of the database and the master call file, then the
// calls one character away.
void ListPartialMatches(const LenStr<14>& call);

void ResetCallDatabase();

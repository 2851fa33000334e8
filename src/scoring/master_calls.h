#pragma once
// The master call file: the calls known to be active, one a line, as the widely used
// super-check-partial files hold them ('#' begins a comment line; blank lines are nothing).
// Loaded once at the start into tables of its own; then only read. The check list of the
// call being typed asks it for the calls that contain the typed text and for those one
// character away from it; a check of a whole log asks it whether it knows a call.

#include <cstddef>
#include <string_view>

// The file of the option --master (a name in the contest's directory, found in any letter
// case); empty for none. Set before the start.
void SetMasterCallsFile(std::string_view fileName);
std::string_view MasterCallsFile();

// Reads the file and replaces the calls held. False, with the reason and no calls held, for
// a file that is not there or holds a line that is no call (a character other than letters,
// digits and '/', or more than MaxMasterCallLength characters).
bool LoadMasterCalls(std::string_view fileName, char* reason, std::size_t reasonSize);

constexpr std::size_t MaxMasterCallLength = 14;

// How many different calls are held.
std::size_t MasterCallCount();

// Whether the call (upper case, as logged) is one of the file's. Plain and lock-free: the
// tables do not change after the start.
bool MasterCallsKnow(const char* call, std::size_t length);

// The held calls that contain the text, in alphabetical order, at most max of them into out;
// returns how many were put there.
std::size_t MasterCallsContaining(std::string_view text, std::string_view* out, std::size_t max);

// The held calls one character away from the text (one more, one less or one changed), in
// alphabetical order, at most max into out; returns how many.
std::size_t MasterCallsNear(std::string_view text, std::string_view* out, std::size_t max);

// Whether b is a one character away from a: one inserted, removed or changed.
bool OneCharacterApart(std::string_view a, std::string_view b);

void ResetMasterCalls();

#pragma once
// Appending one line to a text file without stopping the program when the file cannot take
// it: for files the contest goes on without (the callsign database).

#include <cstddef>
#include <string_view>

namespace platform {

// The longest text AppendLine takes.
constexpr std::size_t AppendedLineMaxBytes = 250;

// Appends text and CR LF to the file of that name, which is created empty when there is
// none, in one write on a file opened for appending, so that two programs appending to one
// file never mix their lines. A file whose last line has no line end gets CR LF first, so
// that the new line stands on its own. The file is synced before it returns. Returns 0, or the
// errno of the step that failed; the file then keeps the bytes it had.
int AppendLine(std::string_view name, std::string_view text);

// Creates the file empty when there is none. Returns 0, or the errno that refused it.
int CreateEmptyFile(std::string_view name);

// 0 when AppendLine could add a line to the file of that name, else the errno it would
// meet (a directory in its place, a read-only file, folder or file system). Nothing changes.
int ProbeAppendable(std::string_view name);

} // namespace platform

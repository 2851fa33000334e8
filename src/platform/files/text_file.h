#pragma once
// Text files of CR LF lines. Reading accepts LF, CR LF and CR line ends and stops at a
// Ctrl-Z. A created file is written to a temporary file that Close syncs and renames over the
// old one; an appended file is synced on Close. Every failure is a run-time error.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files/file_commit.h"
#include "platform/files/files.h"
#include "shared/len_str.h"

namespace platform {

class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // A file still open here is abandoned: a temporary file is removed, nothing is renamed.
    ~TextFile();

    void OpenRead(std::string_view name);  // run-time error 2 when it does not exist
    void Create(std::string_view name);    // replaces the file when it is closed
    void OpenAppend(std::string_view name); // run-time error 2 when it does not exist

    bool IsOpen() const { return fd_ >= 0; }
    bool Eof();

    // Reads one line, keeps its first capacity characters and skips the rest of it.
    std::size_t ReadLine(char* buffer, std::size_t capacity);
    template <std::size_t N> void ReadLine(LenStr<N>& text) {
        char line[N];
        const std::size_t n = ReadLine(line, N);
        text = std::string_view(line, n);
    }
    // A number (blanks and line ends before it skipped, the rest of its line skipped);
    // run-time error 106 when there is none, its detail naming the file and the line.
    std::int64_t ReadNumberLine();

    void Write(std::string_view text);
    void WriteLine(std::string_view text = {});

    void Close();

private:
    enum class Mode { Closed, Read, Create, Append };
    int PeekByte();  // -1 at the end
    int NextByte();  // counts the line ends it passes
    // Run-time error 106, its detail naming the file, the line and what stood there.
    [[noreturn]] void NoNumber(std::string_view token, int line) const;
    void FillBuffer();
    void FlushBuffer();
    void RequireMode(Mode mode) const;

    static constexpr std::size_t BufferSize = 4096;
    int fd_ = -1;
    Mode mode_ = Mode::Closed;
    bool ended_ = false;
    int lineNumber_ = 1;     // of the next byte to be read
    bool afterCr_ = false;   // the last byte read was a CR (a CR LF ends one line)
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    char buffer_[BufferSize] = {};
    FileName finalName_;    // the file opened, as named on disk
    RewritePaths rewrite_; // a created file: where it goes and its temporary file
};

} // namespace platform

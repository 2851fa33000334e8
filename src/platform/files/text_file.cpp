/*
 * Reads and writes text through one 4096-byte buffer whose use depends on mode_: when reading,
 * position_ to filled_ is what is still unread; when writing, filled_ counts the bytes waiting to
 * go out. Reads go through NextByte and PeekByte, which refills the buffer when it is used up,
 * while Write fills it and FlushBuffer empties it. Close flushes the last of the text before it
 * commits or syncs the file, so written text is complete only after it.
 */
#include "platform/files/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/process/exit_path.h"
#include "platform/files/file_commit.h"
#include "platform/files/number_text.h"
#include "platform/process/runtime_error.h"
#include "platform/process/services.h"

namespace platform {
namespace {

constexpr int CtrlZ = 0x1A;

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

} // namespace

// Text still in the buffer is not flushed here, so an appended file gets only what earlier flushes
// wrote.
TextFile::~TextFile() {
    if (fd_ < 0) {
        return;
    }
    if (mode_ == Mode::Create) {
        AbandonTemporary(fd_, rewrite_);
    } else {
        close(fd_);
    }
}

void TextFile::RequireMode(Mode mode) const {
    if (fd_ < 0) {
        RunError(RuntimeErrorCode::FileNotOpen);
    }
    // Mode::Create stands here for writing in general, so a file opened with OpenAppend passes
    // too.
    if (mode_ != mode && !(mode == Mode::Create && mode_ == Mode::Append)) {
        RunError(mode == Mode::Read ? RuntimeErrorCode::FileNotOpenForInput
                                    : RuntimeErrorCode::FileNotOpenForOutput);
    }
}

void TextFile::OpenRead(std::string_view name) {
    if (fd_ >= 0) {
        Close();
    }
    fd_ = OpenExisting(name, O_RDONLY, finalName_);
    mode_ = Mode::Read;
    ended_ = false;
    lineNumber_ = 1;
    afterCr_ = false;
    position_ = filled_ = 0;
}

void TextFile::Create(std::string_view name) {
    if (fd_ >= 0) {
        Close();
    }
    fd_ = CreateTemporaryFor(name, rewrite_);
    finalName_ = rewrite_.name;
    mode_ = Mode::Create;
    position_ = filled_ = 0;
}

void TextFile::OpenAppend(std::string_view name) {
    if (fd_ >= 0) {
        Close();
    }
    fd_ = OpenExisting(name, O_WRONLY | O_APPEND, finalName_);
    mode_ = Mode::Append;
    position_ = filled_ = 0;
}

void TextFile::FillBuffer() {
    if (ended_) {
        return;
    }
    int fault = services.files->TakeFault(FileOperation::Read);
    ssize_t n = -1;
    if (fault == 0) {
        do {
            n = read(fd_, buffer_, BufferSize);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            fault = errno;
        }
    }
    if (fault != 0) {
        FileFailure(FileOperation::Read, fault, finalName_.View());
    }
    position_ = 0;
    filled_ = static_cast<std::size_t>(n);
    // A read of 0 bytes is remembered, so later calls return at once with position_ and filled_
    // both 0, which PeekByte sees as the end.
    if (n == 0) {
        ended_ = true;
    }
}

int TextFile::PeekByte() {
    if (position_ >= filled_) {
        FillBuffer();
        if (position_ >= filled_) {
            return -1;
        }
    }
    const int c = static_cast<unsigned char>(buffer_[position_]);
    // The Ctrl-Z is not consumed: position_ stays on it, so each later call reports the end again,
    // whatever follows in the file.
    return c == CtrlZ ? -1 : c;
}

int TextFile::NextByte() {
    const int c = PeekByte();
    if (c >= 0) {
        ++position_;
        // A CR counts at once and an LF only when no CR came just before it, so CR LF adds 1 and
        // LF LF adds 2.
        if (c == '\r' || (c == '\n' && !afterCr_)) {
            ++lineNumber_;
        }
        afterCr_ = c == '\r';
    }
    return c;
}

bool TextFile::Eof() {
    RequireMode(Mode::Read);
    return PeekByte() < 0;
}

// Returns the number of characters kept, without a closing NUL. An empty line and the end of the
// file both give 0, so a caller tells them apart with Eof before the call.
std::size_t TextFile::ReadLine(char* buffer, std::size_t capacity) {
    RequireMode(Mode::Read);
    std::size_t length = 0;
    for (;;) {
        const int c = NextByte();
        if (c < 0 || c == '\n') {
            break;
        }
        if (c == '\r') {
            if (PeekByte() == '\n') {
                NextByte();
            }
            break;
        }
        if (length < capacity) {
            buffer[length++] = static_cast<char>(c);
        }
    }
    return length;
}

std::int64_t TextFile::ReadNumberLine() {
    RequireMode(Mode::Read);
    while (PeekByte() >= 0 &&
           (IsBlank(PeekByte()) || PeekByte() == '\r' || PeekByte() == '\n')) {
        NextByte();
    }
    // Taken before the token and the rest of the line are consumed, since ReadLine moves
    // lineNumber_ on. For two empty lines and then "  42 kHz", it is 3 and the result is 42.
    const int numberLine = lineNumber_;
    char token[64];
    std::size_t length = 0;
    while (PeekByte() >= 0 && !IsBlank(PeekByte()) && PeekByte() != '\r' && PeekByte() != '\n') {
        const int c = NextByte();
        if (length < sizeof token) {
            token[length++] = static_cast<char>(c);
        }
    }
    char rest[1];
    ReadLine(rest, 0);
    const auto value = ParseInteger(std::string_view(token, length));
    if (!value) {
        NoNumber(std::string_view(token, length), numberLine);
    }
    return *value;
}

void TextFile::NoNumber(std::string_view token, int line) const {
    // What stood there, at most 20 bytes, control bytes shown as '?'.
    char shown[21];
    const std::size_t length = std::min(token.size(), sizeof shown - 1);
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        shown[i] = c < 0x20 || c == 0x7F ? '?' : token[i];
    }
    shown[length] = '\0';
    const std::string_view name = finalName_.View();
    char detail[160];
    const int n = length == 0
                      ? std::snprintf(detail, sizeof detail, "%.*s: line %d: no number",
                                      static_cast<int>(name.size()), name.data(), line)
                      : std::snprintf(detail, sizeof detail, "%.*s: line %d: not a number: \"%s\"",
                                      static_cast<int>(name.size()), name.data(), line,
                                      shown);
    // snprintf returns the length the full text would have had, so the length is capped at the 159
    // bytes that detail can hold.
    SetRuntimeErrorDetail(
        {detail, n > 0 ? std::min(static_cast<std::size_t>(n), sizeof detail - 1) : 0});
    RunError(RuntimeErrorCode::InvalidNumericFormat);
}

void TextFile::FlushBuffer() {
    std::size_t done = 0;
    while (done < filled_) {
        int fault = services.files->TakeFault(FileOperation::Write);
        ssize_t n = -1;
        if (fault == 0) {
            n = write(fd_, buffer_ + done, filled_ - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                fault = errno;
            }
        }
        // The file is closed and the mode reset before FileFailure, which does not return, so
        // neither Close nor the destructor uses the descriptor again.
        if (fault != 0) {
            if (mode_ == Mode::Create) {
                AbandonTemporary(fd_, rewrite_);
            } else {
                close(fd_);
            }
            fd_ = -1;
            mode_ = Mode::Closed;
            FileFailure(FileOperation::Write, fault, finalName_.View());
        }
        done += static_cast<std::size_t>(n);
    }
    filled_ = 0;
}

void TextFile::Write(std::string_view text) {
    RequireMode(Mode::Create);
    for (char c : text) {
        if (filled_ == BufferSize) {
            FlushBuffer();
        }
        buffer_[filled_++] = c;
    }
}

void TextFile::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void TextFile::Close() {
    if (fd_ < 0) {
        RunError(RuntimeErrorCode::FileNotOpen);
    }
    const int fd = fd_;
    const Mode mode = mode_;
    // The flush comes while fd_ and mode_ are still set, because FlushBuffer uses both; they are
    // cleared before the commit so that a failure there leaves the destructor nothing to do.
    if (mode == Mode::Create || mode == Mode::Append) {
        FlushBuffer();
    }
    fd_ = -1;
    mode_ = Mode::Closed;
    switch (mode) {
    case Mode::Create:
        CommitTemporary(fd, rewrite_);
        break;
    case Mode::Append:
        SyncAndClose(fd, finalName_.View());
        break;
    default:
        close(fd);
        break;
    }
}

} // namespace platform

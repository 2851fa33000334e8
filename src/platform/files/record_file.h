#pragma once
// Files of fixed-size records, counted from 0. Open reads and updates a file in place, and
// Close syncs what was written, so a record is on disk when Close returns (a file only read
// is closed without a sync). Create writes a
// new file through a temporary file that Close syncs and renames over the old one. Every
// failure is a run-time error. Reads come from a block of the file read ahead at once (the
// log at start-up is thousands of records); a write drops the block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files/file_commit.h"
#include "platform/files/files.h"

namespace platform {

class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    void Open(std::string_view name, std::size_t recordSize);   // error 2 when missing
    void Create(std::string_view name, std::size_t recordSize);

    bool IsOpen() const { return fd_ >= 0; }
    // Whole records in the file; a shorter tail is not counted.
    std::uint32_t RecordCount();
    // The bytes behind the last whole record.
    std::uint32_t TailBytes();
    // Positions at a record; at most one past the last.
    void Seek(std::uint32_t record);
    // Reads the record at the position; run-time error 100 past the end.
    void Read(void* record);
    void Write(const void* record);
    void Close();

private:
    std::uint64_t SizeBytes();
    void CutToWholeRecords(int fd) const;
    // Reads the block from the byte offset on; the bytes read, or -1 with errno.
    long ReadAhead(std::uint64_t offset);

    int fd_ = -1;
    bool created_ = false;
    bool written_ = false;
    std::size_t recordSize_ = 0;
    std::uint32_t position_ = 0;
    FileName finalName_;    // the file opened, as named on disk
    RewritePaths rewrite_; // a created file: where it goes and its temporary file
    std::array<char, 16384> readAhead_{};
    std::uint64_t readAheadOffset_ = 0; // the file's byte offset of readAhead_[0]
    std::size_t readAheadBytes_ = 0;    // 0: nothing read ahead
};

} // namespace platform

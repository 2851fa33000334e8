/*
 * Reads and writes fixed-size records through one descriptor, with position_ as the record number
 * that Seek sets and Read and Write advance. Open and Create set up the same fields, and created_
 * then decides how the file ends: Close commits a temporary file or syncs one changed in place,
 * while a failed Write or the destructor abandons the temporary file. Read copies out of the
 * read-ahead block, which Open, Create and Write empty.
 */
#include "platform/files/record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_commit.h"
#include "platform/process/runtime_error.h"
#include "platform/process/services.h"

namespace platform {

RecordFile::~RecordFile() {
    if (fd_ < 0) {
        return;
    }
    if (created_) {
        AbandonTemporary(fd_, rewrite_);
    } else {
        close(fd_);
    }
}

void RecordFile::Open(std::string_view name, std::size_t recordSize) {
    if (fd_ >= 0) {
        Close();
    }
    readAheadBytes_ = 0;
    fd_ = OpenExisting(name, O_RDWR, finalName_);
    created_ = false;
    written_ = false;
    recordSize_ = recordSize;
    position_ = 0;
}

void RecordFile::Create(std::string_view name, std::size_t recordSize) {
    if (fd_ >= 0) {
        Close();
    }
    readAheadBytes_ = 0;
    fd_ = CreateTemporaryFor(name, rewrite_);
    finalName_ = rewrite_.name;
    created_ = true;
    written_ = false;
    recordSize_ = recordSize;
    position_ = 0;
}

std::uint64_t RecordFile::SizeBytes() {
    if (fd_ < 0) {
        RunError(RuntimeErrorCode::FileNotOpen);
    }
    struct stat info{};
    if (fstat(fd_, &info) != 0) {
        FileFailure(FileOperation::Read, errno, finalName_.View());
    }
    return static_cast<std::uint64_t>(info.st_size);
}

// The size is asked of the system each time, so records just written count. recordSize_ must not
// be 0. With 100-byte records, a 1050-byte file has 10 records and a tail of 50 bytes.
std::uint32_t RecordFile::RecordCount() {
    return static_cast<std::uint32_t>(SizeBytes() / recordSize_);
}

std::uint32_t RecordFile::TailBytes() {
    return static_cast<std::uint32_t>(SizeBytes() % recordSize_);
}

void RecordFile::Seek(std::uint32_t record) {
    if (fd_ < 0) {
        RunError(RuntimeErrorCode::FileNotOpen);
    }
    const int fault = services.files->TakeFault(FileOperation::Seek);
    if (fault != 0) {
        FileFailure(FileOperation::Seek, fault, finalName_.View());
    }
    // A record number equal to the count is allowed, so that a Write there appends.
    if (record > RecordCount()) {
        RunError(RuntimeErrorCode::DiskReadError);
    }
    position_ = record;
}

long RecordFile::ReadAhead(std::uint64_t offset) {
    ssize_t n;
    do {
        n = pread(fd_, readAhead_.data(), readAhead_.size(), static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    readAheadOffset_ = offset;
    // An error or the end of the file leaves the block empty, so a later Read does not take old
    // bytes for held ones.
    readAheadBytes_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    return static_cast<long>(n);
}

void RecordFile::Read(void* record) {
    if (fd_ < 0) {
        RunError(RuntimeErrorCode::FileNotOpen);
    }
    int fault = services.files->TakeFault(FileOperation::Read);
    if (fault == 0) {
        const std::uint64_t offset = static_cast<std::uint64_t>(position_) * recordSize_;
        // A record counts as held only when all of it lies in the block. With 100-byte records and
        // a full block read from offset 0, record 163 covers bytes 16300 to 16399, past the 16384
        // held, so the block is read again from 16300.
        const bool held = offset >= readAheadOffset_ &&
                          offset + recordSize_ <= readAheadOffset_ + readAheadBytes_;
        if (!held && ReadAhead(offset) < 0) {
            fault = errno;
        } else if (offset + recordSize_ > readAheadOffset_ + readAheadBytes_) {
            // Too few bytes even after a fresh block means that the file ends before this record
            // does. A record must also fit into the block's 16384 bytes to be read.
            RunError(RuntimeErrorCode::DiskReadError);
        } else {
            std::memcpy(record, readAhead_.data() + (offset - readAheadOffset_), recordSize_);
        }
    }
    if (fault != 0) {
        FileFailure(FileOperation::Read, fault, finalName_.View());
    }
    ++position_;
}

void RecordFile::CutToWholeRecords(int fd) const {
    // A write that failed halfway (a full disk takes the bytes up to a block's end) leaves
    // part of a record behind the last whole one: the file goes back to the boundary.
    struct stat info{};
    if (fstat(fd, &info) != 0) {
        return;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t whole = size - size % recordSize_;
    if (whole != size && ftruncate(fd, static_cast<off_t>(whole)) == 0) {
        fsync(fd);
    }
}

void RecordFile::Write(const void* record) {
    if (fd_ < 0) {
        RunError(RuntimeErrorCode::FileNotOpen);
    }
    readAheadBytes_ = 0; // what was read ahead may no longer be what the file holds
    int fault = services.files->TakeFault(FileOperation::Write);
    if (fault == 0) {
        const auto offset = static_cast<off_t>(static_cast<std::uint64_t>(position_) * recordSize_);
        const auto* bytes = static_cast<const char*>(record);
        std::size_t done = 0;
        while (done < recordSize_) {
            const ssize_t n =
                pwrite(fd_, bytes + done, recordSize_ - done, offset + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                fault = n < 0 ? errno : ENOSPC;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    if (fault != 0) {
        // fd_ is cleared before the clean-up because FileFailure does not return; the object then
        // counts as closed and the destructor leaves the descriptor alone.
        const int fd = fd_;
        fd_ = -1;
        if (created_) {
            AbandonTemporary(fd, rewrite_);
        } else {
            CutToWholeRecords(fd);
            close(fd);
        }
        FileFailure(FileOperation::Write, fault, finalName_.View());
    }
    written_ = true;
    ++position_;
}

void RecordFile::Close() {
    if (fd_ < 0) {
        RunError(RuntimeErrorCode::FileNotOpen);
    }
    const int fd = fd_;
    fd_ = -1;
    // From here the descriptor belongs to this call: should the commit or sync fail, the
    // destructor does not touch it again.
    if (created_) {
        CommitTemporary(fd, rewrite_);
    } else if (written_) {
        SyncAndClose(fd, finalName_.View());
    } else {
        close(fd); // only read: nothing to bring to the disk
    }
}

} // namespace platform

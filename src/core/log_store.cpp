#include "core/log_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/platform/exit_codes.h"
#include "console/platform/files.h"
#include "console/platform/memory.h"
#include "console/platform/record_file.h"
#include "console/platform/runtime_error.h"
#include "console/platform/services.h"
#include "console/platform/text_output.h"
#include "console/platform/timer.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "core/start_refusal.h"
#include "keyer/morse_engine.h"
#include "scoring/points.h"

namespace {

constexpr std::size_t RecordBytes = sizeof(QsoRecord);

// Band and mode codes of a stored record's texts; 0 for a text that names none.
std::uint8_t BandOfText(const LenStr<3>& band) {
    for (std::uint8_t code = 1; code <= BandCount; ++code) {
        if (band == BandNames[code]) {
            return code;
        }
    }
    return 0;
}

std::uint8_t ModeOfLetter(const LenStr<1>& mode) {
    for (std::uint8_t code = 1; code <= ModeCount; ++code) {
        if (mode == ModeLetters[code]) {
            return code;
        }
    }
    return 0;
}

[[noreturn]] void RefuseOversizedLog(std::uint32_t recordCount) {
    const LenStr<12> name = LogFileName();
    char first[96];
    std::snprintf(first, sizeof first, "BLAD! Plik %.*s ma %u QSO, a miesci sie tylko %u QSO.",
                  static_cast<int>(name.Length()), name.chars.data(),
                  static_cast<unsigned>(recordCount), static_cast<unsigned>(logTable.capacity));
    char explanation[192];
    std::snprintf(explanation, sizeof explanation,
                  "talmir: %.*s holds %u contacts, but memory takes only %u; the file is left\n"
                  "unchanged.\n",
                  static_cast<int>(name.Length()), name.chars.data(),
                  static_cast<unsigned>(recordCount), static_cast<unsigned>(logTable.capacity));
    RefuseStart(first, "Plik nie zostal zmieniony. Wykonanie programu wstrzymane.",
                platform::ExitLogTooBig, explanation);
}

} // namespace

LenStr<12> LogFileName() {
    LenStr<12> name = programState.contestName;
    name.Append(".LOG");
    return name;
}

std::uint16_t LastLine() {
    return std::min(logTable.newIndex, logTable.capacity);
}

bool LogFull() {
    return logTable.newIndex > logTable.capacity;
}

void AllocateLog() {
    ReleaseLog();
    const std::size_t byHeap = platform::LargestFreeBlock() / HeapBytesPerRecord;
    const auto capacity = static_cast<std::uint16_t>(std::min<std::size_t>(byHeap, MaxLogRecords));
    if (capacity == 0) {
        // Not even the new line fits: the heap is exhausted.
        platform::RunError(platform::RuntimeErrorCode::HeapOverflow);
    }
    for (std::uint16_t i = 1; i <= capacity; ++i) {
        void* block = platform::AllocateBlock(RecordBytes);
        std::memset(block, 0, RecordBytes);
        auto* record = static_cast<QsoRecord*>(block);
        record->serial = SerialText(i);
        logTable.records[i] = record;
        logTable.capacity = i;
    }
    logTable.current = 1;
    logTable.newIndex = 1;
    logTable.cursorRow = 1;
}

void ClearLine() {
    {
        // The tick routines read the current line's call and the type-ahead text.
        platform::HoldTicks hold(platform::tickLock);
        QsoRecord& line = logTable.Current();
        line.date.Clear();
        line.time.Clear();
        line.call.Clear();
        line.exchange.Clear();
        line.SetPoints(0);
        typeAhead.Clear();
        typeAheadOn = false;
    }
    const int row = logTable.cursorRow;
    platform::GoTo(41, row);
    platform::WriteText(programState.currentBand == 1 ? std::string_view("     ")
                                                      : std::string_view("         "));
    platform::GoTo(53, row);
    platform::WriteText("    0");
}

void StoreLine(std::uint16_t index) {
    const LenStr<12> name = LogFileName();
    if (!platform::FileExists(name)) {
        platform::RecordFile empty;
        empty.Create(name, RecordBytes);
        empty.Close();
    }
    platform::RecordFile file;
    file.Open(name, RecordBytes);
    // A file shorter than the records before this one (removed or cut behind the program's
    // back) gets the missing contacts from memory too, so it never has a gap.
    const std::uint32_t first = std::min<std::uint32_t>(file.RecordCount() + 1, index);
    file.Seek(first - 1);
    for (std::uint32_t i = first; i <= index; ++i) {
        file.Write(&logTable.Record(i));
    }
    file.Close();
}

void LoadLog() {
    platform::RecordFile file;
    file.Open(LogFileName(), RecordBytes);
    const std::uint32_t count = file.RecordCount();
    if (count > logTable.capacity) {
        file.Close();
        RefuseOversizedLog(count);
    }
    logTable.current = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        ++logTable.current;
        QsoRecord& record = logTable.Current();
        file.Read(&record);
        record.ClampLengths();
        if (const std::uint8_t band = BandOfText(record.band); band != 0) {
            programState.currentBand = band;
        }
        if (const std::uint8_t mode = ModeOfLetter(record.mode); mode != 0) {
            programState.currentMode = mode;
        }
        ScoreLoadedRecord(record);
    }
    file.Close();
    logTable.newIndex = static_cast<std::uint16_t>(logTable.current + 1);
    if (!LogFull()) {
        QsoRecord& newLine = logTable.Record(logTable.newIndex);
        newLine.rstSent = DefaultReports[programState.currentMode];
        newLine.rstReceived = DefaultReports[programState.currentMode];
    }
}

void WriteWholeLog() {
    platform::RecordFile file;
    file.Create(LogFileName(), RecordBytes);
    const std::uint16_t contacts = std::min<std::uint16_t>(
        static_cast<std::uint16_t>(logTable.newIndex - 1), logTable.capacity);
    for (std::uint16_t i = 1; i <= contacts; ++i) {
        file.Write(&logTable.Record(i));
    }
    file.Close();
}

void ReleaseLog() {
    for (std::uint16_t i = 1; i <= logTable.capacity; ++i) {
        platform::FreeBlock(logTable.records[i], RecordBytes);
        logTable.records[i] = nullptr;
    }
    logTable.capacity = 0;
}

void ResetLogTable() {
    if (platform::services.memory != nullptr) {
        ReleaseLog();
    }
    logTable = LogTable{};
}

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
#include "core/contact_frequencies.h"
#include "core/line_corrections.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/qso_record.h"
#include "core/record_check.h"
#include "core/start_refusal.h"
#include "keyer/morse_engine.h"
#include "scoring/points.h"

namespace {

constexpr std::size_t RecordBytes = sizeof(QsoRecord);

// The new line of a full log, behind the last record: no typing sequence may change a
// stored contact, so the cursor has this line to go on to.
QsoRecord fullLogLine;

// What the last load put right, for the message line once the main screen stands.
LenStr<60> repairNotice;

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

LenStr<12> BackupFileName() {
    LenStr<12> name = programState.contestName;
    name.Append(".BAK");
    return name;
}

// A file most of whose records are not records of a log is something else: it stays as it is.
bool IsNoLog(std::uint32_t damaged, std::uint32_t count) {
    return count > 0 && damaged * 2 > count;
}

[[noreturn]] void RefuseDamagedLog(std::uint32_t damaged, std::uint32_t count) {
    const LenStr<12> name = LogFileName();
    char first[96];
    std::snprintf(first, sizeof first, "BLAD! Plik %.*s nie jest logiem (%u z %u QSO uszkodzone).",
                  static_cast<int>(name.Length()), name.chars.data(),
                  static_cast<unsigned>(damaged), static_cast<unsigned>(count));
    char explanation[192];
    std::snprintf(explanation, sizeof explanation,
                  "talmir: %.*s is no log: %u of its %u records are no contacts (band, mode,\n"
                  "date or time); the file is left unchanged.\n",
                  static_cast<int>(name.Length()), name.chars.data(),
                  static_cast<unsigned>(damaged), static_cast<unsigned>(count));
    RefuseStart(first, "Plik nie zostal zmieniony. Wykonanie programu wstrzymane.",
                platform::ExitLogDamaged, explanation);
}

// What a load found wrong with the file.
struct LoadDamage {
    std::uint32_t repaired = 0;     // records put right
    std::uint32_t emptyRecords = 0; // records of no contact at all, left out
    std::uint32_t tailBytes = 0;    // bytes behind the last whole record
    bool Any() const { return repaired > 0 || emptyRecords > 0 || tailBytes > 0; }
};

// The message line's account of a repair: what was put right and where the original is.
void SetRepairNotice(const LoadDamage& damage, const LenStr<12>& backup) {
    char text[128];
    std::size_t length = 0;
    const auto append = [&length](int n) {
        length += n > 0 ? static_cast<std::size_t>(n) : 0;
        length = std::min(length, sizeof text - 1);
    };
    append(std::snprintf(text, sizeof text, "  Naprawiono %u QSO",
                         static_cast<unsigned>(damage.repaired)));
    if (damage.emptyRecords > 0) {
        append(std::snprintf(text + length, sizeof text - length, ", %u pustych",
                             static_cast<unsigned>(damage.emptyRecords)));
    }
    if (damage.tailBytes > 0) {
        append(std::snprintf(text + length, sizeof text - length, ", odcieto %u B",
                             static_cast<unsigned>(damage.tailBytes)));
    }
    append(std::snprintf(text + length, sizeof text - length, "; oryginal w %.*s",
                         static_cast<int>(backup.Length()), backup.chars.data()));
    repairNotice = std::string_view(text, length);
}

// The file as it was goes to NAME.BAK before anything rewrites the log, once per start.
void KeepOriginal(const LoadDamage& damage) {
    const LenStr<12> backup = BackupFileName();
    platform::CopyFile(LogFileName().View(), backup.View());
    SetRepairNotice(damage, backup);
}

// A slot that held a record of no contact gets back the empty template of AllocateLog.
void ClearSlot(std::uint16_t index) {
    QsoRecord& record = logTable.Record(index);
    record = QsoRecord{};
    record.serial = SerialText(index);
}

} // namespace

std::string_view LogRepairNotice() {
    return repairNotice.View();
}

LenStr<12> LogFileName() {
    LenStr<12> name = programState.contestName;
    name.Append(".LOG");
    return name;
}

std::uint16_t LastLine() {
    return logTable.newIndex;
}

bool LogFull() {
    return logTable.newIndex > logTable.capacity;
}

void AllocateLog() {
    ReleaseLog();
    repairNotice.Clear();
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
    fullLogLine = QsoRecord{};
    fullLogLine.serial = SerialText(capacity + 1u);
    logTable.records[capacity + 1] = &fullLogLine;
    SetCurrentLine(1);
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
    SetContactFrequencyHz(logTable.current, 0);
    const int row = logTable.cursorRow;
    platform::GoTo(41, row);
    platform::WriteText(programState.currentBand == 1 ? std::string_view("     ")
                                                      : std::string_view("         "));
    platform::GoTo(53, row);
    platform::WriteText("    0");
}

void StoreLine(std::uint16_t index) {
    if (index < 1 || index > logTable.capacity) {
        return; // the line behind a full log has no place in the file
    }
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

void LoadLog(LogLoad load) {
    platform::RecordFile file;
    file.Open(LogFileName(), RecordBytes);
    const std::uint32_t count = file.RecordCount();
    if (count > logTable.capacity) {
        file.Close();
        RefuseOversizedLog(count);
    }
    LoadDamage damage;
    damage.tailBytes = file.TailBytes();
    std::uint32_t noContact = 0; // records whose fields hold no contact at all
    std::uint16_t filePlaces[MaxLogRecords + 1] = {}; // each line's place in the file, 1-based
    SetCurrentLine(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint16_t>(logTable.current + 1);
        QsoRecord& record = logTable.Record(index);
        file.Read(&record);
        if (IsEmptyRecord(record)) {
            ++damage.emptyRecords;
            ClearSlot(index);
            continue;
        }
        SetCurrentLine(index);
        filePlaces[index] = static_cast<std::uint16_t>(i + 1);
        const RecordRepair repair =
            RepairRecord(record, programState.currentBand, programState.currentMode);
        damage.repaired += repair.Any() ? 1U : 0U;
        noContact += repair.fields ? 1U : 0U;
        if (const std::uint8_t band = BandCodeOf(record.band.View()); band != 0) {
            programState.currentBand = band;
        }
        if (const std::uint8_t mode = ModeCodeOf(record.mode.View()); mode != 0) {
            programState.currentMode = mode;
        }
        ScoreLoadedRecord(record);
    }
    file.Close();
    const std::uint32_t records = count - damage.emptyRecords;
    if (IsNoLog(noContact, records)) {
        RefuseDamagedLog(noContact, records);
    }
    const std::uint16_t contacts = logTable.current;
    // The frequency file counts the contacts by their places in the file: its frequencies
    // follow the lines that moved up.
    logTable.newIndex = static_cast<std::uint16_t>(contacts + 1);
    LoadFrequencyFile(filePlaces, contacts);
    QsoRecord& newLine = logTable.Record(logTable.newIndex);
    newLine.rstSent = DefaultReports[programState.currentMode];
    newLine.rstReceived = DefaultReports[programState.currentMode];
    if (load == LogLoad::InMemory || !damage.Any()) {
        return;
    }
    KeepOriginal(damage);
    if (damage.emptyRecords > 0) {
        // The contacts behind a record left out moved up: the file gets them at their new
        // places now, so that a line stored later lands where it belongs.
        WriteWholeLog();
    }
}

void WriteWholeLog() {
    // Typing over an older line that was not finished is no contact.
    GiveBackUnfinishedLine();
    platform::RecordFile file;
    file.Create(LogFileName(), RecordBytes);
    const std::uint16_t contacts = std::min<std::uint16_t>(
        static_cast<std::uint16_t>(logTable.newIndex - 1), logTable.capacity);
    for (std::uint16_t i = 1; i <= contacts; ++i) {
        file.Write(&logTable.Record(i));
    }
    file.Close();
    WriteFrequencyFile();
}

void ReleaseLog() {
    for (std::uint16_t i = 1; i <= logTable.capacity; ++i) {
        platform::FreeBlock(logTable.records[i], RecordBytes);
        logTable.records[i] = nullptr;
    }
    logTable.records[logTable.capacity + 1] = nullptr;
    logTable.capacity = 0;
}

void ResetLogTable() {
    if (platform::services.memory != nullptr) {
        ReleaseLog();
    }
    logTable = LogTable{};
    ResetLineCorrections();
    repairNotice.Clear();
    ResetContactFrequencies();
}

#include "scoring/call_database.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "console/message_line.h"
#include "console/dialog.h"
#include "console/keys.h"
#include "platform/files/files.h"
#include "platform/files/line_append.h"
#include "platform/terminal/line_input.h"
#include "platform/process/memory.h"
#include "platform/process/services.h"
#include "platform/files/text_file.h"
#include "platform/terminal/text_output.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "core/write_failure_notice.h"
#include "editor/field_editors.h"
#include "editor/log_page.h"
#include "keyer/keyer_display.h"
#include "scoring/check_list.h"
#include "scoring/duplicates.h"

CallDatabase callDatabase;

namespace {

using DatabaseLine = LenStr<21>;
constexpr std::size_t CellBytes = MaxDatabaseLines * sizeof(DatabaseLine);

constexpr std::string_view UnusedLinesNotice = "  BAZA: linie po 3000 pominiete";
constexpr std::string_view MemoryFullNotice = "  BAZA PELNA - znak tylko w pliku";

// What the database remembers besides its lines: the file it was read from, which stays its
// file for the whole run, the two notices about lines beyond the cells, each said once, and
// whether learning stopped because the file could not be written.
struct DatabaseState {
    std::string_view fileName;
    bool unusedLinesNoticeDue = false;
    bool memoryFullNoticeShown = false;
    bool learningOff = false;
};

DatabaseState state;

std::string_view FileOfBand() {
    return programState.currentBand == 3 ? VhfDatabaseFileName : HfDatabaseFileName;
}

// The file chosen at start-up; the band's file when nothing was loaded yet.
std::string_view FileName() {
    return state.fileName.empty() ? FileOfBand() : state.fileName;
}

// The file cannot take a line: said on the message line with the system's reason, and
// nothing more is learned in this run. The contact itself is stored already.
void StopLearning(int error) {
    state.learningOff = true;
    ShowWriteFailure(FileName(), error, "; nauka WYL.");
}

// The call padded with blanks to the width of the call column.
LenStr<21> PaddedCall(const LenStr<14>& call) {
    LenStr<21> text = call;
    while (text.Length() < DatabaseCallWidth) {
        text.Append(' ');
    }
    return text;
}

// The lower area where the checking aids list the log's calls.
void SelectLowerArea() {
    platform::SetWindow(1, 21, 61, 25);
}

// 1-based position of part inside text, 0 when absent; an empty part occurs nowhere.
std::size_t PositionIn(std::string_view text, std::string_view part) {
    if (part.empty()) {
        return 0;
    }
    const std::size_t found = text.find(part);
    return found == std::string_view::npos ? 0 : found + 1;
}

void WriteColored(std::string_view text, int color) {
    platform::SetTextColor(color);
    platform::WriteText(text);
}

// The most calls Alt-P lists: twelve pages of five, then the calls one character away.
constexpr std::size_t ListedMax = 60;
constexpr std::size_t ListedNearMax = 8;
constexpr int ListedPageLines = 5;

// The last contact of the log with the call, the line being edited left out.
const QsoRecord* LastContactWith(std::string_view call) {
    const unsigned last = std::min<unsigned>(logTable.newIndex, MaxLogRecords + 1);
    for (unsigned i = last; i-- > 1;) {
        const QsoRecord* record = logTable.records[i];
        if (i != logTable.current && record != nullptr && record->call.View() == call) {
            return record;
        }
    }
    return nullptr;
}

// One call of the Alt-P list: a worked one with its last contact and '*', the part matching
// the typed call highlighted, the rest of the call in the colour of its mark.
void WriteListedCall(const CheckEntry& entry, std::string_view typed) {
    const std::string_view call = entry.call.View();
    const QsoRecord* record = Logged(entry.mark) ? LastContactWith(call) : nullptr;
    const int color = CheckMarkColor(entry.mark);
    platform::WriteChar(' ');
    if (record != nullptr) {
        platform::WriteText(record->serial.View());
        platform::WriteText("  ");
        platform::WriteText(record->time.View());
        platform::WriteChar(' ');
    }
    const std::size_t position = PositionIn(call, typed);
    if (position == 0) {
        WriteColored(call, color);
    } else {
        WriteColored(call.substr(0, position - 1), color);
        WriteColored(call.substr(position - 1, typed.size()), 11);
        WriteColored(call.substr(std::min(call.size(), position - 1 + typed.size())), color);
    }
    if (record == nullptr) {
        return;
    }
    WriteColored("*", color);
    WriteColored(" ", 15);
    WriteReportsAndMode(*record);
    platform::WriteNumber(record->Points());
}

// Ends a line of the Alt-P list; after every fifth waits for a key and clears the window.
// False when that key is Esc.
bool NextListedLine(int& shown) {
    if (++shown != ListedPageLines) {
        platform::EndLine();
        return true;
    }
    shown = 0;
    const KeyCode key = ReadKeyCode();
    platform::ClearWindow();
    return key != KeyEsc;
}

void WriteListedCalls(const CheckCalls& calls, std::string_view typed) {
    int shown = 0;
    for (std::size_t i = 0; i < calls.partialCount; ++i) {
        WriteListedCall(calls.partial[i], typed);
        if (!NextListedLine(shown)) {
            return;
        }
    }
    for (std::size_t i = 0; i < calls.nearCount; ++i) {
        WriteColored("1 ZNAK:", 15);
        WriteListedCall(calls.near[i], typed);
        if (!NextListedLine(shown)) {
            return;
        }
    }
}

LenStr<20> AskSearchText() {
    OpenDialog(50, 2, 75, 4, " SZUKAJ w DB ", DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    platform::GoTo(3, 1);
    LenStr<20> typed;
    platform::ReadLineText(typed);
    CloseDialog(sharedDialogSlot);
    return UpperLatin(typed);
}

// Writes the file's lines that contain key, numbered, stopping for a key after every 22;
// false when nothing matched.
bool ListFileMatches(platform::TextFile& file, const LenStr<20>& key) {
    constexpr int PageLines = 22;
    int shown = 0;
    int onPage = 0;
    bool found = false;
    while (!file.Eof()) {
        LenStr<20> line;
        file.ReadLine(line);
        if (PositionIn(line.View(), key.View()) == 0) {
            continue;
        }
        found = true;
        ++shown;
        ++onPage;
        platform::WriteNumber(shown, 5);
        platform::WriteChar(' ');
        platform::WriteText(line.View());
        if (onPage != PageLines) {
            platform::EndLine();
            continue;
        }
        onPage = 0;
        const KeyCode answer = ReadKeyCode();
        platform::EndLine();
        if (answer == KeyEsc) {
            break;
        }
    }
    return found;
}

} // namespace

void AllocateCallDatabase() {
    ReleaseCallDatabase();
    auto* cells = static_cast<DatabaseLine*>(platform::AllocateBlock(CellBytes));
    std::uninitialized_value_construct_n(cells, MaxDatabaseLines);
    callDatabase.lines = cells;
}

void ReleaseCallDatabase() {
    platform::FreeBlock(callDatabase.lines, CellBytes);
    callDatabase.lines = nullptr;
    callDatabase.lineCount = 0;
}

void LoadCallDatabase() {
    state.fileName = FileOfBand();
    const std::string_view name = state.fileName;
    callDatabase.lineCount = 0;
    if (!platform::FileExists(name)) {
        // Made empty now; a file that cannot be made is said when learning would need it.
        platform::CreateEmptyFile(name);
        return;
    }
    platform::TextFile file;
    file.OpenRead(name);
    while (!file.Eof()) {
        if (callDatabase.lineCount == MaxDatabaseLines) {
            state.unusedLinesNoticeDue = true;
            break;
        }
        file.ReadLine(callDatabase.lines[callDatabase.lineCount]);
        ++callDatabase.lineCount;
    }
    file.Close();
}

void ShowCallDatabaseNotice() {
    if (state.unusedLinesNoticeDue) {
        state.unusedLinesNoticeDue = false;
        ShowMessageLine(UnusedLinesNotice);
    }
    if (programState.databaseUse) {
        const int error = platform::ProbeAppendable(FileName());
        if (error != 0) {
            StopLearning(error);
        }
    }
}

void LookupCall(const LenStr<14>& call, std::uint8_t kind) {
    programState.foundInDatabase = false;
    HideCursor();
    platform::SetTextBackground(4);
    platform::SetWindow(1, 21, 56, 25);
    const LenStr<21> key = PaddedCall(call);
    const std::size_t exchangeLength = kind == 2 ? 6 : 2;
    for (std::uint16_t i = 0; i < callDatabase.lineCount; ++i) {
        const std::string_view line = callDatabase.lines[i].View();
        if (!line.starts_with(key.View())) {
            continue;
        }
        programState.foundInDatabase = true;
        const std::string_view exchange = line.substr(DatabaseCallWidth, exchangeLength);
        platform::WriteChar(' ');
        platform::WriteText(exchange);
        platform::WriteChar(' ');
        if (logTable.current == logTable.newIndex) {
            logTable.Current().exchange = exchange;
        }
    }
    SelectLogWindow();
    ShowTypingCursor();
}

bool CallDatabaseKnows(std::string_view call) {
    const LenStr<21> key = PaddedCall(LenStr<14>(call.substr(0, 14)));
    for (std::uint16_t i = 0; i < callDatabase.lineCount; ++i) {
        if (callDatabase.lines[i].View().starts_with(key.View())) {
            return true;
        }
    }
    return false;
}

void LearnCall(const LenStr<14>& call, std::string_view exchange) {
    if (state.learningOff) {
        return;
    }
    LenStr<21> line = PaddedCall(call);
    line.Append(exchange);
    // The file gets every learned line, synced; one removed while the program runs is made
    // anew. A line the file does not take is not held in memory either.
    const int error = platform::AppendLine(FileName(), line.View());
    if (error != 0) {
        StopLearning(error);
        return;
    }
    if (callDatabase.lineCount < MaxDatabaseLines) {
        callDatabase.lines[callDatabase.lineCount] = line;
        ++callDatabase.lineCount;
    } else if (!state.memoryFullNoticeShown) {
        state.memoryFullNoticeShown = true;
        ShowMessageLine(MemoryFullNotice);
    }
}

void SearchDatabase() {
    const LenStr<20> key = AskSearchText();
    OpenDialog(46, 2, 76, 25, " ZNALAZLEM w DB ", DoubleFrame, sharedDialogSlot);
    platform::ClearWindow();
    // The file, not the lines in memory: it also holds what the cells have no room for.
    // A file that is gone (or a directory in its place) has no line to show.
    platform::TextFile file;
    const bool readable = platform::FileExists(FileName());
    if (readable) {
        file.OpenRead(FileName());
    }
    if (!readable || !ListFileMatches(file, key)) {
        platform::WriteText("  Brak zapisu...");
    }
    ReadKeyCode();
    if (readable) {
        file.Close();
    }
    CloseDialog(sharedDialogSlot);
    PopWindow();
}

void ListPartialMatches(const LenStr<14>& call) {
    SelectLowerArea();
    platform::ClearWindow();
    // An empty call is in no call.
    if (!call.Empty()) {
        CheckEntry partial[ListedMax];
        CheckEntry near[ListedNearMax];
        CheckCalls calls{partial, ListedMax, 0, near, ListedNearMax, 0};
        GatherCheckCalls(call.View(), calls);
        WriteListedCalls(calls, call.View());
    }
    FlushKeys();
    platform::SetWindow(2, 9, 60, 19);
}

void ResetCallDatabase() {
    if (platform::services.memory != nullptr) {
        ReleaseCallDatabase();
    }
    callDatabase = CallDatabase{};
    state = DatabaseState{};
}

/*
 * Saves the keyer settings under a typed name and loads them from a file picked in a window.
 * Loading searches the directory, lists the names with hot keys, reads the picked file whole and
 * then puts it in force; a file that does not read changes no setting and is reported on the
 * message line.
 */
#include "reports/keyer_config_dialogs.h"

#include <cstdio>

#include "console/message_line.h"
#include "console/chooser.h"
#include "console/dialog.h"
#include "platform/files/files.h"
#include "platform/terminal/line_input.h"
#include "platform/terminal/text_output.h"
#include "console/window_stack.h"
#include "core/contest_setup.h"
#include "keyer/keyer_display.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "reports/keyer_config_file.h"
#include "reports/dos_name.h"

namespace {

constexpr std::size_t MaxConfigFiles = 20;
constexpr std::uint8_t BarMask = 0x40;
constexpr int Black = 0;

struct ConfigFileList {
    platform::FileName names[MaxConfigFiles];
    std::size_t count = 0;
};

// The first twenty .SET files the directory search returns.
void FindConfigFiles(ConfigFileList& list) {
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    // The count is tested before an entry is stored, so a twenty-first file ends the loop instead
    // of being written past names.
    for (bool found = search.First("*.SET", platform::AttributeArchive, entry);
         found && list.count < MaxConfigFiles; found = search.Next(entry)) {
        list.names[list.count++] = entry.name;
    }
}

// The 1-based number of the chosen file, 0 for Esc.
std::size_t ChooseConfigFile(const ConfigFileList& list) {
    const int n = static_cast<int>(list.count);
    platform::SetTextBackground(Black);
    PushWindow(57, 2, 78, n + 3, " ZALADUJ PAR. ", 14, 12);
    platform::ClearWindow();
    // One hot key more than there are names.
    char hotKeys[MaxConfigFiles + 1];
    // Runs to n inclusive: three files give the keys A to D, and twenty files fill the array
    // exactly.
    for (int i = 0; i <= n; ++i) {
        hotKeys[i] = static_cast<char>('A' + i);
    }
    for (int i = 1; i <= n; ++i) {
        platform::GoTo(6, i);
        platform::WriteChar(hotKeys[i - 1]);
        platform::WriteText(".  ");
        platform::WriteText(DosBaseName(list.names[i - 1].View()));
    }
    const int row = ChooseRow(4, 1, 24, n, 0, BarMask,
                              std::string_view(hotKeys, static_cast<std::size_t>(n) + 1));
    PopWindow();
    // The chooser counts rows from 0 and gives -1 for Esc, so the sum is 0 for Esc. With three
    // names the spare key D gives 4, which LoadConfig turns away by its test against count.
    return static_cast<std::size_t>(row + 1);
}

} // namespace

LenStr<80> UnreadFileText(std::string_view name, const ConfigReadFault& fault) {
    char what[32];
    switch (fault.kind) {
    case ConfigReadFault::Kind::MissingLine:
        std::snprintf(what, sizeof what, "brak linii %d", fault.line);
        break;
    case ConfigReadFault::Kind::NoNumber:
        std::snprintf(what, sizeof what, "linia %d bez liczby", fault.line);
        break;
    default:
        std::snprintf(what, sizeof what, "brak pliku");
        break;
    }
    char message[80];
    // The name is a view and need not end in a zero, hence the length given with %.*s. A long name
    // is cut so that the text ends within 79 characters, which fit the result.
    std::snprintf(message, sizeof message, "  BLAD %.*s: %s; nie wczytano",
                  static_cast<int>(name.size()), name.data(), what);
    return LenStr<80>(std::string_view(message));
}

namespace {

// The message line names the file and what is wrong with it; nothing was taken over.
void ShowUnreadFile(std::string_view name, const ConfigReadFault& fault) {
    ShowMessageLine(UnreadFileText(name, fault).View(), 60);
}

} // namespace

void SaveConfig() {
    OpenDialog(45, 3, 72, 5, " ZAPISZ PAR. ", DoubleFrame, sharedDialogSlot);
    LenStr<8> name;
    // Asks until the name is valid, with a cleared window for each try; there is no other way out
    // of the loop.
    do {
        platform::ClearWindow();
        platform::WriteText(" OPERATOR : ");
        platform::ReadLineText(name);
    } while (!IsValidFileName(name.View()));
    CloseDialog(sharedDialogSlot);
    // Eight characters of name and four of ".SET" fill the twelve exactly.
    LenStr<12> fileName = name;
    fileName.Append(".SET");
    WriteConfigFile(fileName.View(), ConfigInForce());
}

bool LoadConfig(LenStr<12>& loadedName) {
    // Taken before the chooser window moves the cursor, and handed back at the end after a load, a
    // fault or Esc. With no files no window was opened, so the early return restores nothing.
    const int x = platform::WhereX();
    const int y = platform::WhereY();
    ConfigFileList list;
    FindConfigFiles(list);
    if (list.count == 0) {
        return false;
    }
    bool loaded = false;
    // Esc gives 0; the hot key behind the last name chooses a row without a file.
    const std::size_t chosen = ChooseConfigFile(list);
    if (chosen > 0 && chosen <= list.count) {
        const platform::FileName& fileName = list.names[chosen - 1];
        ProgramConfig config;
        ConfigReadFault fault;
        if (ReadConfigFile(fileName.View(), config, fault)) {
            ApplyConfig(config);
            // ApplyConfig stores the speed among the other settings but computes no timing from
            // it.
            SetSpeed(keyerSettings.speedWpm);
            loadedName = fileName.View();
            loaded = true;
        } else {
            ShowUnreadFile(fileName.View(), fault);
        }
    }
    ReturnToLogWindow(x, y);
    return loaded;
}

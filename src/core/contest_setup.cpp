#include "core/contest_setup.h"

#include <algorithm>

#include "console/chooser.h"
#include "console/keys.h"
#include "platform/process/exit_path.h"
#include "platform/terminal/line_input.h"
#include "platform/ports/ports.h"
#include "platform/terminal/text_output.h"
#include "platform/time/timer.h"
#include "console/text_utils.h"
#include "console/window_stack.h"
#include "core/contest_params.h"
#include "core/log_store.h"
#include "core/param_file.h"
#include "core/program_state.h"
#include "keyer/cw_buffers.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "console/edit_line.h"
#include "scoring/locator.h"

namespace {

// One text field of the form: its row, the characters it takes, and whether an ending other
// than Enter, Down and Esc (Tab, Up) goes on to the next field or edits the same one again.
struct SetupField {
    LenStr<35> ContestParams::*text;
    int row;
    int maxLen;
    bool otherEndingGoesOn;
};

constexpr SetupField SetupFields[] = {
    {&ContestParams::stationCall,  5,  14, true },
    {&ContestParams::sentReport,   7,  5,  true },
    {&ContestParams::operatorName, 9,  35, false},
    {&ContestParams::homeAddress,  11, 35, false},
    {&ContestParams::fieldAddress, 13, 35, true },
};

constexpr int FieldColumn = 26;
constexpr int CategoryRow = 15;
constexpr int LocatorRow = 17;
constexpr int PortRow = 19;
// The last column inside the frame.
constexpr int LastFormColumn = 78;
constexpr std::uint8_t ChooserMask = 0x20;
constexpr std::size_t MaxPortHotKeys = 4;

// What the operator answered at the confirmation.
enum class Confirmation { Accept, Again };

void EndSetup(bool clearScreen) {
    if (clearScreen) {
        platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
        platform::ClearWindow();
    }
    platform::ExitProgram(0);
}

void DrawFrame() {
    platform::SetTextBackground(0);
    DrawDoubleBox(1, 1, 79, 21, 1);
    platform::GoTo(1, 3);
    platform::WriteChar('\xCC');
    for (int column = 2; column < 79; ++column) {
        platform::WriteChar('\xCD');
    }
    platform::WriteChar('\xB9');
}

void WriteAt(int column, int row, std::string_view text) {
    platform::GoTo(column, row);
    platform::WriteText(text);
}

void DrawForm() {
    platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
    platform::ClearWindow();
    DrawFrame();
    platform::SetTextColor(11);
    WriteAt(16, 2, "Z A W O D Y    T A L M I R ver. 1.5\xE1");

    platform::SetTextColor(15);
    WriteAt(5, 5, "Z  N  A  K      :");
    WriteAt(5, 7, "RAPORT NADAWANY :");
    WriteAt(45, 7, "(np:. S   KZ  SF/15)");
    WriteAt(5, 9, "OPERATOR        :");
    WriteAt(5, 11, "ADRES STALY     :");
    WriteAt(5, 13, "ADRES TERENOWY  :");
    WriteAt(5, CategoryRow, "KATEGORIA       :");
    WriteAt(5, LocatorRow, "L O K A T O R   :");

    platform::SetTextColor(12);
    WriteAt(5, 22, "NAZWA PLIKU :  ");
    platform::WriteText(UpperLatin(LogFileName()).View());
    platform::WriteText("  &  ");
    platform::WriteText(UpperLatin(ParamFileName()).View());
    WriteAt(55, 22, "ESC - zakoncz...");
}

// The five text fields, one after another, each from its present text.
void EditStationFields() {
    platform::SetTextColor(7);
    std::size_t index = 0;
    while (index < std::size(SetupFields)) {
        const SetupField& field = SetupFields[index];
        EditLineResult result = EditLineResult::None;
        EditLine(FieldColumn, field.row, field.maxLen, contestParams.*field.text, result);
        if (result == EditLineResult::Esc) {
            EndSetup(index == 0);
        }
        if (result == EditLineResult::Enter || result == EditLineResult::Down ||
            field.otherEndingGoesOn) {
            ++index;
        }
    }
}

void ChooseCategory() {
    platform::SetTextBackground(0);
    PushWindow(56, 4, 78, 11, " KATEGORIA ", 14, 15);
    platform::ClearWindow();
    for (std::size_t row = 0; row < std::size(CategoryTable); ++row) {
        WriteAt(4, static_cast<int>(row) + 1, CategoryTable[row].menuText);
    }
    const int lastRow = static_cast<int>(std::size(CategoryTable));
    const std::int8_t chosen = ChooseRowOrKeep(2, 1, 21, lastRow, 0, ChooserMask, "123456");
    const CategoryChoice& choice = CategoryTable[static_cast<std::size_t>(chosen)];
    contestParams.category = choice.category;
    programState.currentBand = choice.band;
    programState.currentMode = choice.mode;
    PopWindow();
    WriteAt(FieldColumn, CategoryRow, contestParams.category.View());
    platform::WriteText("      ");
}

void AskLocator() {
    PushWindow(60, 11, 78, 13, " LOKATOR ", 14, 15);
    // A locator is six characters; the window takes no more, so what is stored is what was
    // seen.
    LenStr<6> typed;
    do {
        platform::ClearWindow();
        platform::GoTo(5, 1);
        platform::ReadBoundedLineText(typed);
        typed = UpperLatin(typed);
    } while (!IsValidLocator(typed.View()));
    contestParams.locator = typed.View();
    LocatorToLonLat(typed.View(), ownLon, ownLat);
    PopWindow();
    WriteAt(FieldColumn, LocatorRow, contestParams.locator.View());
}

// The keying register of entry k (1-based) of the port list: serial ports first, then the
// parallel ones.
std::uint16_t PortEntryRegister(int k, int serialPorts) {
    if (k <= serialPorts) {
        return static_cast<std::uint16_t>(ComBases[k] + 4);
    }
    return static_cast<std::uint16_t>(LptBases[k - serialPorts] + 2);
}

void ChoosePort() {
    const int serialPorts = std::min<int>(comCount, 4);
    const int parallelPorts = std::min<int>(lptCount, 4);
    const int entries = serialPorts + parallelPorts;
    if (entries == 0) {
        return; // nothing to choose: the keying register stays as it is
    }
    platform::SetTextBackground(0);
    PushWindow(57, 10, 73, 11 + entries, " CW PORT ", 14, 15);
    platform::ClearWindow();
    for (int k = 1; k <= entries; ++k) {
        platform::GoTo(4, k);
        platform::WriteNumber(k);
        platform::WriteText(k <= serialPorts ? ". COM" : ". LPT");
        platform::WriteNumber(k <= serialPorts ? k : k - serialPorts);
    }
    // One hot key and the bar for each entry there is, so neither leaves the list.
    const std::string_view hotKeys = std::string_view("1234").substr(
        0, std::min<std::size_t>(MaxPortHotKeys, static_cast<std::size_t>(entries)));
    const int startRow = std::min(1, entries - 1);
    const int chosen = ChooseRowOrKeep(2, 1, 21, entries, startRow, ChooserMask, hotKeys);
    const std::uint16_t keyingRegister = PortEntryRegister(chosen + 1, serialPorts);
    {
        platform::HoldTicks hold(platform::tickLock);
        keyerSettings.keyingRegister = keyingRegister;
    }
    PopWindow();
}

// Blanks from the column to the frame's right side.
void ClearFormRow(int column, int row) {
    platform::GoTo(column, row);
    for (int c = column; c <= LastFormColumn; ++c) {
        platform::WriteChar(' ');
    }
}

// The keying port chosen, with the device behind it, so that the operator sees what the
// contest will key before accepting: "COM1  /dev/ttyS0", "LPT1  record:keying.txt".
void ShowChosenPort() {
    platform::SetTextColor(15);
    ClearFormRow(5, PortRow);
    WriteAt(5, PortRow, "P O R T   C W   :");
    platform::SetTextColor(7);
    LenStr<53> shown = PanelPortText(KeyingPortNameOf(keyerSettings.keyingRegister));
    const std::string_view device = platform::KeyingDeviceText(keyerSettings.keyingRegister);
    if (!device.empty()) {
        shown.Append("  ");
        shown.Append(device);
    }
    WriteAt(FieldColumn, PortRow, shown.View());
}

Confirmation Confirm() {
    ShowChosenPort();
    platform::GoTo(FieldColumn + static_cast<int>(contestParams.locator.Length()), LocatorRow);
    platform::WriteText("      <ENTER> = akceptuj, \x19\x18 = od nowa...");
    const KeyCode key = ReadKeyCode();
    if (key == KeyEsc) {
        EndSetup(true);
    }
    if (key == KeyDown || key == KeyUp) {
        // The form is filled in again from the first field: what the confirmation wrote
        // goes, so that the next one stands alone.
        ClearFormRow(FieldColumn + static_cast<int>(contestParams.locator.Length()), LocatorRow);
        ClearFormRow(5, PortRow);
        return Confirmation::Again;
    }
    return Confirmation::Accept;
}

} // namespace

bool IsValidFileName(std::string_view name) {
    name = name.substr(0, 12);
    if (name.empty()) {
        return false;
    }
    constexpr std::string_view refused = " ()*+,./:;<=>?[\\]";
    // A control character breaks the screens and files that show the name; a byte above 127
    // is a code page 437 letter that makes no valid file name on a UTF-8 system.
    const bool plainAscii = std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F;
    });
    return plainAscii && name.find_first_of(refused) == std::string_view::npos;
}

void ContestSetup() {
    DrawForm();
    do {
        EditStationFields();
        ChooseCategory();
        AskLocator();
        ChoosePort();
    } while (Confirm() == Confirmation::Again);
    SetDefaultCwBuffers(contestParams.stationCall.View());
    SetDefaultAnswerBuffers(contestParams.sentReport.View(), contestParams.locator.View(),
                            programState.currentBand == 3);
    WriteParams(0);
}

#include "console/dialog.h"

#include "console/cells.h"
#include "platform/process/memory.h"
#include "platform/terminal/text_output.h"

DialogSlot sharedDialogSlot;

namespace {

constexpr std::size_t MaxTitleLength = 63;
constexpr std::uint8_t TitleAttribute = 0x70; // black on light grey

} // namespace

void OpenDialog(int x1, int y1, int x2, int y2, std::string_view title, FrameChars frame,
                DialogSlot& slot) {
    // A slot is closed before it is opened again; cells still held from a dialog that was
    // never closed (a run that ended inside it) are stale and given back.
    platform::FreeBlock(slot.savedCells, slot.savedBytes);
    slot.savedCells = nullptr;
    title = title.substr(0, MaxTitleLength);
    SaveWindowState(slot.state);

    platform::SetWindow(x1, y1, x2, y2);
    slot.area = platform::CurrentWindow();
    slot.savedBytes = WindowBytes();
    slot.savedCells = static_cast<std::uint8_t*>(platform::AllocateBlock(slot.savedBytes));
    CopyWindowOut(slot.savedCells);

    const std::uint8_t attribute = platform::TextAttribute();
    FillWindow(' ', attribute);
    FrameWindow(title, frame, TitleAttribute, attribute);
}

void CloseDialog(DialogSlot& slot) {
    if (slot.savedCells != nullptr) {
        // The dialog's whole rectangle, whatever window the caller left in force.
        platform::SetWindowRect(slot.area);
        CopyWindowIn(slot.savedCells);
        platform::FreeBlock(slot.savedCells, slot.savedBytes);
        slot.savedCells = nullptr;
        slot.savedBytes = 0;
    }
    RestoreWindowState(slot.state);
}

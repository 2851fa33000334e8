/*
 * Keeps the page bytes, cursor position and cursor shape in one state of atomics. Cell access goes
 * through byte access, where the range check sits, so an offset outside the page reads as 0 and a
 * write there is dropped. Each load or store is whole, but a cell's two bytes, like the cursor's
 * column and row, are separate accesses, so another thread may see one new and the other old.
 */
#include "platform/terminal/text_page.h"

#include <array>
#include <atomic>

namespace platform {
namespace {

struct TextPageState {
    std::array<std::atomic<std::uint8_t>, PageBytes> bytes{};
    std::atomic<int> cursorColumn{0};
    std::atomic<int> cursorRow{0};
    std::atomic<std::uint8_t> cursorStart{6};
    std::atomic<std::uint8_t> cursorEnd{7};
};

// Built on first use, so the page is ready even for callers that run during static initialisation.
TextPageState& Page() {
    static TextPageState page;
    return page;
}

bool ValidOffset(int offset) { return offset >= 0 && offset < PageBytes; }

} // namespace

std::uint8_t PageByte(int offset) {
    if (!ValidOffset(offset)) {
        return 0;
    }
    return Page().bytes[static_cast<std::size_t>(offset)].load(std::memory_order_relaxed);
}

void SetPageByte(int offset, std::uint8_t value) {
    if (ValidOffset(offset)) {
        Page().bytes[static_cast<std::size_t>(offset)].store(value, std::memory_order_relaxed);
    }
}

// Cell 81 is bytes 162 and 163. Index 2000 starts at offset 4000, past the end, and gives
// character 0 and attribute 0, not a blank.
Cell PageCell(int index) { return {PageByte(index * 2), PageByte(index * 2 + 1)}; }

void SetPageCell(int index, Cell cell) {
    SetPageByte(index * 2, cell.character);
    SetPageByte(index * 2 + 1, cell.attribute);
}

void SetPageCharacter(int index, std::uint8_t character) { SetPageByte(index * 2, character); }
void SetPageAttribute(int index, std::uint8_t attribute) { SetPageByte(index * 2 + 1, attribute); }

void SetCursorPosition(int column, int row) {
    Page().cursorColumn.store(column, std::memory_order_relaxed);
    Page().cursorRow.store(row, std::memory_order_relaxed);
}
int CursorColumn() { return Page().cursorColumn.load(std::memory_order_relaxed); }
int CursorRow() { return Page().cursorRow.load(std::memory_order_relaxed); }

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
    Page().cursorStart.store(startLine, std::memory_order_relaxed);
    Page().cursorEnd.store(endLine, std::memory_order_relaxed);
}
CursorShape GetCursorShape() {
    return {Page().cursorStart.load(std::memory_order_relaxed),
            Page().cursorEnd.load(std::memory_order_relaxed)};
}
// Start line 32 (bit 5 set) switches the cursor off on the PC.
bool CursorHidden() { return (GetCursorShape().startLine & 0x20) != 0; }

void ResetTextPage() {
    for (int i = 0; i < PageCells; ++i) {
        SetPageCell(i, Cell{});
    }
    SetCursorPosition(0, 0);
    SetCursorShape(6, 7);
}

} // namespace platform

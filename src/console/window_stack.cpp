/*
 * Opens and closes overlapping text windows as a stack held in one linked list. Opening saves the
 * output state and the cells beneath before the new frame is drawn; closing puts both back and
 * gives the double frame to the window below. Redrawing a frame relies on the current window being
 * the top entry's interior, because it is grown by one cell first. DrawDoubleBox stands apart and
 * touches no stack state.
 */
#include "console/window_stack.h"

#include <algorithm>
#include <new>

#include "console/cells.h"
#include "platform/process/memory.h"
#include "platform/terminal/text_output.h"

namespace {

constexpr std::size_t MaxTitleLength = 63;

WindowStack windowStack;

std::string_view TitleOf(const StackedWindow& window) {
    return {reinterpret_cast<const char*>(window.title + 1), window.title[0]};
}

// Characters plus the length byte: " CW PORT " has 9 characters and takes 10 bytes.
std::size_t TitleBytes(const StackedWindow& window) {
    return static_cast<std::size_t>(window.title[0]) + 1;
}

// Gives back the heap blocks of a record that has left the stack.
void FreeRecord(StackedWindow* window) {
    // The record goes last, since it holds both pointers and the sizes needed to free them.
    platform::FreeBlock(window->savedCells, window->savedBytes);
    platform::FreeBlock(window->title, TitleBytes(*window));
    window->~StackedWindow();
    platform::FreeBlock(window, sizeof(StackedWindow));
}

} // namespace

void DrawDoubleBox(int x1, int y1, int x2, int y2, int color) {
    platform::SetTextColor(color);
    platform::GoTo(x1, y1);
    platform::WriteChar('\xC9');
    for (int x = x1 + 1; x < x2; ++x) {
        platform::WriteChar('\xCD');
    }
    platform::WriteChar('\xBB');
    for (int y = y1 + 1; y < y2; ++y) {
        platform::GoTo(x2, y);
        platform::WriteChar('\xBA');
    }
    platform::GoTo(x2, y2);
    platform::WriteChar('\xBC');
    platform::GoTo(x1, y2);
    platform::WriteChar('\xC8');
    for (int x = x1 + 1; x < x2; ++x) {
        platform::WriteChar('\xCD');
    }
    for (int y = y1 + 1; y < y2; ++y) {
        platform::GoTo(x1, y);
        platform::WriteChar('\xBA');
    }
}

void ResetWindowStack() {
    while (windowStack.top != nullptr) {
        StackedWindow* window = windowStack.top;
        windowStack.top = window->next;
        FreeRecord(window);
    }
    windowStack = WindowStack{};
}

void PushWindow(int x1, int y1, int x2, int y2, std::string_view title, std::uint8_t titleAttribute,
                std::uint8_t frameAttribute) {
    title = title.substr(0, MaxTitleLength);
    // The old top gets its single frame first, so the state saved below holds its interior window,
    // ready for PopWindow to restore.
    SetTopFrame(false);

    auto* window = new (platform::AllocateBlock(sizeof(StackedWindow))) StackedWindow{};
    window->next = windowStack.top;
    SaveWindowState(window->saved);

    window->title = static_cast<std::uint8_t*>(platform::AllocateBlock(title.size() + 1));
    window->title[0] = static_cast<std::uint8_t>(title.size());
    std::copy(title.begin(), title.end(), window->title + 1);
    window->titleAttribute = titleAttribute;
    window->frameAttribute = frameAttribute;

    platform::SetWindow(x1, y1, x2, y2);
    window->area = platform::CurrentWindow();
    window->savedBytes = WindowBytes();
    window->savedCells = static_cast<std::uint8_t*>(platform::AllocateBlock(window->savedBytes));
    // Copied before FrameWindow overwrites the edge, so the cells under the frame come back too.
    CopyWindowOut(window->savedCells);
    FrameWindow(title, DoubleFrame, titleAttribute, frameAttribute);

    windowStack.top = window;
    ++windowStack.count;
}

void PopWindow() {
    StackedWindow* window = windowStack.top;
    if (window == nullptr) {
        return;
    }
    // The whole rectangle, frame included: the window grown by its frame when the caller
    // kept the interior as its window, and never a different size than the saved cells.
    platform::SetWindowRect(window->area);
    CopyWindowIn(window->savedCells);
    RestoreWindowState(window->saved);
    // Unlinked before the redraw, so SetTopFrame works on the window below, whose interior has
    // just become current again; on an empty stack it does nothing.
    windowStack.top = window->next;
    FreeRecord(window);
    SetTopFrame(true);
    --windowStack.count;
}

void SetTopFrame(bool active) {
    const StackedWindow* window = windowStack.top;
    if (window == nullptr) {
        return;
    }
    UnframeWindow();
    // A covered window shows its title in the frame's attribute: opened with 14 and 15, the title
    // is 14 on top and 15 when covered.
    FrameWindow(TitleOf(*window), active ? DoubleFrame : SingleFrame,
                active ? window->titleAttribute : window->frameAttribute, window->frameAttribute);
}

std::uint16_t WindowStackCount() {
    return windowStack.count;
}

/*
 * Saves and restores the window rectangle, cursor and attribute, and draws the one-cell frame on a
 * window's edge. FrameWindow leaves the interior as the current window and UnframeWindow reverses
 * only that change of rectangle, so calling UnframeWindow and then FrameWindow redraws a frame in
 * place. Saved state lives in the caller's WindowState; nothing is kept here between calls.
 */
#include "console/window_state.h"

#include <algorithm>
#include <cassert>

#include "console/cells.h"
#include "platform/terminal/text_output.h"

const FrameChars SingleFrame = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9";
const FrameChars DoubleFrame = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";

namespace {

constexpr std::size_t MaxTitleLength = 63;

// Indexes into a FrameChars string, so the order must match both strings above: BottomRight is 7,
// which picks D9 from the single frame.
enum FramePart : std::size_t {
    TopLeft,
    Top,
    TopRight,
    LeftSide,
    RightSide,
    BottomLeft,
    Bottom,
    BottomRight,
};

void WriteFrameChar(int x, int y, FrameChars frame, FramePart part, std::uint8_t attribute) {
    WriteTextAt(x, y, frame.substr(part, 1), attribute);
}

} // namespace

void SaveWindowState(WindowState& state) {
    const platform::WindowRect window = platform::CurrentWindow();
    state.left = window.left;
    state.top = window.top;
    state.right = window.right;
    state.bottom = window.bottom;
    state.cursorX = static_cast<std::uint8_t>(platform::WhereX());
    state.cursorY = static_cast<std::uint8_t>(platform::WhereY());
    state.attribute = platform::TextAttribute();
}

void RestoreWindowState(const WindowState& state) {
    // Saved edges count from 0 and SetWindow from 1, so 0, 0, 79, 24 becomes 1, 1, 80, 25. The
    // window comes before the cursor, whose position is relative to it.
    platform::SetWindow(state.left + 1, state.top + 1, state.right + 1, state.bottom + 1);
    platform::GoTo(state.cursorX, state.cursorY);
    platform::SetTextAttribute(state.attribute);
}

void FrameWindow(std::string_view title, FrameChars frame, std::uint8_t titleAttribute,
                 std::uint8_t frameAttribute) {
    assert(frame.size() == 8 && "a frame has eight characters");
    title = title.substr(0, MaxTitleLength);
    const platform::WindowRect window = platform::CurrentWindow();
    const int width = window.Width();
    const int height = window.Height();
    // Never negative, since the cast to size_t below would turn that into a huge limit and leave
    // the title uncut.
    const int inner = std::max(width - 2, 0);

    WriteFrameChar(1, 1, frame, TopLeft, frameAttribute);
    WriteRunAt(2, 1, inner, frame[Top], frameAttribute);
    WriteFrameChar(width, 1, frame, TopRight, frameAttribute);
    title = title.substr(0, static_cast<std::size_t>(inner));
    // Written over the top run already drawn: 11 characters in a width of 23 start at (23 - 11) /
    // 2 + 1 = 7, with 6 cells left on each side.
    WriteTextAt((width - static_cast<int>(title.size())) / 2 + 1, 1, title, titleAttribute);
    for (int y = 2; y < height; ++y) {
        WriteFrameChar(1, y, frame, LeftSide, frameAttribute);
        WriteFrameChar(width, y, frame, RightSide, frameAttribute);
    }
    WriteFrameChar(1, height, frame, BottomLeft, frameAttribute);
    WriteRunAt(2, height, inner, frame[Bottom], frameAttribute);
    WriteFrameChar(width, height, frame, BottomRight, frameAttribute);

    // The interior becomes the window; the cursor stays where it was.
    platform::SetWindowRect({static_cast<std::uint8_t>(window.left + 1),
                             static_cast<std::uint8_t>(window.top + 1),
                             static_cast<std::uint8_t>(window.right - 1),
                             static_cast<std::uint8_t>(window.bottom - 1)});
}

void UnframeWindow() {
    const platform::WindowRect window = platform::CurrentWindow();
    // This also keeps the byte casts below from wrapping, as left 0 minus 1 would become 255.
    if (window.left == 0 || window.top == 0 || window.right + 1 >= platform::ScreenColumns ||
        window.bottom + 1 >= platform::ScreenRows) {
        return; // no frame can lie around a window on the screen's edge
    }
    platform::SetWindowRect({static_cast<std::uint8_t>(window.left - 1),
                             static_cast<std::uint8_t>(window.top - 1),
                             static_cast<std::uint8_t>(window.right + 1),
                             static_cast<std::uint8_t>(window.bottom + 1)});
}

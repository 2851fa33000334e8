#pragma once
// What the console toolkit's tests share: a fixture with an empty window stack, the whole
// text page as bytes, and the exit code of an operation that ends the program.

#include <array>
#include <cstdint>

#include "platform/test/test_platform.h"
#include "platform/terminal/text_page.h"
#include "console/window_stack.h"
#include "support/platform_fixture.h"

class ToolkitTest : public PlatformTest {
protected:
    void SetUp() override { ResetWindowStack(); }
    void TearDown() override { ResetWindowStack(); }
};

using PageImage = std::array<std::uint8_t, platform::PageBytes>;

inline PageImage TakePage() {
    PageImage page{};
    for (int offset = 0; offset < platform::PageBytes; ++offset) {
        page[static_cast<std::size_t>(offset)] = platform::PageByte(offset);
    }
    return page;
}

// Fills the whole page with a pattern that differs in every cell, so a cell given back at
// the wrong place shows.
inline void PaintPattern() {
    for (int cell = 0; cell < platform::PageCells; ++cell) {
        platform::SetPageCell(cell, {static_cast<std::uint8_t>('a' + cell % 26),
                                     static_cast<std::uint8_t>(cell % 127 + 1)});
    }
}


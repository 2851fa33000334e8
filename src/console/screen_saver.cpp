/*
 * Saves the text page and the text attribute, then draws a text one row lower in each frame until
 * a key is waiting, and puts both back. A frame blanks the other cells by attribute alone but
 * overwrites the characters under the text, so the saved copy is needed to restore the page.
 */
#include "console/screen_saver.h"

#include <algorithm>

#include "platform/time/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/process/memory.h"
#include "platform/process/program.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"

namespace {

constexpr std::size_t MaxTextLength = 78;
// The text starts again at the top once it has passed the bottom row.
constexpr int LastStart = 2000;

struct ScreenSaverState {
    std::uint8_t* screenCopy = nullptr; // held only while the saver runs
};

ScreenSaverState saver;

} // namespace

void SaveScreen() {
    // A second save without a restore reuses the block and replaces the copy in it.
    if (saver.screenCopy == nullptr) {
        saver.screenCopy = static_cast<std::uint8_t*>(platform::AllocateBlock(platform::PageBytes));
    }
    for (int offset = 0; offset < platform::PageBytes; ++offset) {
        saver.screenCopy[offset] = platform::PageByte(offset);
    }
}

void RestoreScreen() {
    if (saver.screenCopy == nullptr) {
        return;
    }
    for (int offset = 0; offset < platform::PageBytes; ++offset) {
        platform::SetPageByte(offset, saver.screenCopy[offset]);
    }
    platform::FreeBlock(saver.screenCopy, platform::PageBytes);
    saver.screenCopy = nullptr;
}

void DrawScreenSaverFrame(int p, std::string_view text, std::uint8_t colour) {
    const int n = static_cast<int>(text.size());
    for (int cell = 0; cell < platform::PageCells; ++cell) {
        // With p = 5 and n = 3 the text fills cells 6 to 8.
        if (cell > p && cell <= p + n) {
            platform::SetPageCell(
                cell,
                {static_cast<std::uint8_t>(text[static_cast<std::size_t>(cell - p - 1)]), colour});
        } else {
            platform::SetPageAttribute(cell, 0);
        }
    }
}

std::uint32_t ScreenSaverFrameMs(int p) {
    // p must not be 0. Integer division gives 2640 ms at p = 1, 171 ms at p = 80 and 140 ms from p
    // = 2501 on.
    return static_cast<std::uint32_t>(2500 / p + 140);
}

void RunScreenSaver(std::string_view text) {
    const std::uint8_t startAttribute = platform::TextAttribute();
    SaveScreen();
    // The cut to 78 keeps 79 - n at 1 or more; the subtraction is unsigned and would wrap for a
    // longer text.
    text = text.substr(0, MaxTextLength);
    const auto n = static_cast<std::uint32_t>(text.size());

    int p = 0;
    std::uint8_t colour = 0;
    bool first = true;
    do {
        if (first || p > LastStart) {
            // A column 1..79-n of the top row that leaves room for the text, a colour 1..14.
            p = static_cast<int>(platform::Random(79 - n)) + 1;
            colour = static_cast<std::uint8_t>(platform::Random(14) + 1);
            first = false;
        }
        DrawScreenSaverFrame(p, text, colour);
        platform::WaitMicroseconds(ScreenSaverFrameMs(p) * 1000U);
        // One row of 80 cells down, same column: a start at 5 reaches 1925, then 2005, which is
        // past LastStart and draws a new column and colour.
        p += 80;
    } while (!platform::KeyPressed());

    RestoreScreen();
    platform::SetTextAttribute(startAttribute);
}

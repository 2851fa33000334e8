// The buffer editor of Alt-F1..Alt-F10 with the macros' help.
#include <gtest/gtest.h>

#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "platform/terminal/text_page.h"
#include "core/contest_params.h"
#include "core/program_state.h"
#include "keyer/cw_buffers_fixture.h"
#include "shared/key_code.h"
#include "keyer/cw_buffer_editor.h"

namespace {

using namespace keyer_test;

// One edit: before is put in the buffer, keys are typed into the editor, and after is what the
// buffer must hold then. Scan codes 0x54 to 0x5D stand for buffers 1 to 10.
struct BufferEdit {
    const char* name;
    std::uint8_t scanCode;
    const char* before;
    std::string keys;
    std::string after;
};

TEST_F(CwBuffersTest, BufferEditorStoresTheNewText) {
    const std::string enter = "\r";
    const std::string esc = "\x1B";
    // The #### rules apply to buffer 10 alone; F3 keeps its # as typed. In the overflow case %1
    // and 33 letters already fill the 35 characters, so inserting four signs leaves 6 + 29 and
    // drops the last four letters.
    const BufferEdit rows[] = {
        {"F10 gets #### after %1", 0x5D, "", "%1 5nn %3" + enter, "%1#### 5NN %3"},
        {"F10 loses its own #", 0x5D, "", "%1# tu" + enter, "%1#### TU"},
        {"F10 without %1: #### at the start", 0x5D, "", "tu 5nn" + enter, "####TU 5NN"},
        {"F10: only after the first %1", 0x5D, "", "5nn %1 %1" + enter, "5NN %1#### %1"},
        {"F10: #### pushes the end out", 0x5D, "",
         "%1" + std::string(33, 'e') + enter, "%1####" + std::string(29, 'E')},
        {"F3 as typed, in capitals", 0x56, "TU  SP9XYZ", "tu  %1 #" + enter, "TU  %1 #"},
        {"Enter alone keeps the buffer", 0x56, "TU  SP9XYZ", enter, "TU  SP9XYZ"},
        {"Esc keeps the buffer", 0x54, "CQ", "cq cq" + esc, "CQ"},
        {"cut to 35", 0x57, "", std::string(40, 'x') + enter, std::string(35, 'X')},
    };
    for (const BufferEdit& row : rows) {
        SCOPED_TRACE(row.name);
        const int number = row.scanCode - 0x53;
        CwBuffers[number] = row.before;
        // A failed expectation does not end the loop, so keys left over from one case must not
        // reach the next.
        pc.keyboard.Clear();
        pc.keyboard.Type(row.keys);
        EditCwBuffer(row.scanCode);
        EXPECT_EQ(CwBuffers[number], row.after);
        EXPECT_EQ(pc.keyboard.Remaining(), 0U);
    }
}

TEST_F(CwBuffersTest, BufferEditorShowsTheMacroHelpAndTheOldText) {
    CwBuffers[10] = "%1#### 5NN";
    // Neighbouring cells get different letters, so a cell restored in the wrong place or not at
    // all shows up in the byte comparison at the end.
    for (int cell = 0; cell < platform::PageCells; ++cell) {
        platform::SetPageCell(cell, {static_cast<std::uint8_t>('a' + cell % 26), 0x1E});
    }
    std::vector<std::uint8_t> before;
    for (int offset = 0; offset < platform::PageBytes; ++offset) {
        before.push_back(platform::PageByte(offset));
    }
    std::string help;
    std::string editor;
    bool hidden = false;
    // The windows can be read only while the editor waits for a key, so the hook captures them
    // there. It then types Esc, without which the empty key script would give the editor nothing
    // to end on; the test on help makes this happen once.
    pc.keyboard.SetBeforeKeyHook([&] {
        if (help.empty()) {
            help = platform::test::ScreenText(14, 19, 54, 77);
            editor = platform::test::ScreenText(22, 23, 10, 39);
            hidden = platform::CursorHidden();
            pc.keyboard.Type("\x1B");
        }
    });
    EditCwBuffer(0x5D);
    EXPECT_EQ(help, "  %1  =  JEGO_ZNAK\n"
                    "  %2  =  RST_NADANY\n"
                    "  %3  =  NR_KOLEJNY\n"
                    " --------------------\n"
                    "  +   =  akcel WLACZ\n"
                    "  -   =  akcel WYLACZ");
    // The old text appears with its macros unexpanded, and label and text exactly fill the 30
    // columns read. For the new text only the 19 columns of the label are compared.
    EXPECT_EQ(editor.substr(0, editor.find('\n')), " Obecny tekst F10 - %1#### 5NN");
    EXPECT_EQ(editor.substr(editor.find('\n') + 1, 19), " Nowy tekst F10   -");
    EXPECT_TRUE(hidden);
    EXPECT_EQ(platform::GetCursorShape(), (platform::CursorShape{6, 7}));
    EXPECT_EQ(WindowStackCount(), 0) << "both windows closed";
    for (int offset = 0; offset < platform::PageBytes; ++offset) {
        // ASSERT stops at the first differing byte instead of reporting one failure for each byte
        // of the page.
        ASSERT_EQ(platform::PageByte(offset), before[static_cast<std::size_t>(offset)])
            << "the screen is given back, byte " << offset;
    }
}

} // namespace

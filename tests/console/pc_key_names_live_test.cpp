// The PC key names of the key test, and the README's key table checked against them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/platform/live/key_decoder.h"
#include "console/platform/live/pc_key_names.h"

using namespace platform::live;

TEST(PcKeyNamesTest, NamesAndLabels) {
    struct Case {
        KeyCode key;
        const char* name;
    };
    // Extended keys are looked up by scan code, the others by character code. Codes below 32 get a
    // key name or a Ctrl name, a byte such as 82h is its own name, and "?" stands for a code
    // without a name.
    const Case cases[] = {
        {ExtendedKey(0x68), "Alt-F1"},     {ExtendedKey(0x84), "Ctrl-PgUp"},
        {ExtendedKey(0x56), "Shift-F3"},   {ExtendedKey(0x3B), "F1"},
        {ExtendedKey(0x44), "F10"},        {ExtendedKey(0x85), "F11"},
        {ExtendedKey(0x8C), "Alt-F12"},    {ExtendedKey(0x10), "Alt-Q"},
        {ExtendedKey(0x32), "Alt-M"},      {ExtendedKey(0x78), "Alt-1"},
        {ExtendedKey(0x81), "Alt-0"},      {ExtendedKey(0x73), "Ctrl-Left"},
        {ExtendedKey(0x77), "Ctrl-Home"},  {ExtendedKey(0x52), "Insert"},
        {ExtendedKey(0x0F), "Shift-Tab"},  {ExtendedKey(0xFF), "?"},
        {0x13, "Ctrl-S"},                  {0x0C, "Ctrl-L"},
        {8, "Backspace"},                  {9, "Tab"},
        {13, "Enter"},                     {27, "Esc"},
        {32, "Space"},                     {'a', "a"},
        {'+', "+"},                        {0x82, "\x82"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PcKeyName(row.key).View(), row.name);
    }
    // The label is the name, two spaces and the whole code in four hex digits: scan code 68h shows
    // as 6800h.
    EXPECT_EQ(PcKeyLabel(ExtendedKey(0x68)).View(), "Alt-F1  6800h");
    EXPECT_EQ(PcKeyLabel(0x13).View(), "Ctrl-S  0013h");
}

// Goes through the terminal keys up to BackTab with all eight combinations of three modifier bits.
// A key numbered after BackTab would not be covered, so the loop's end has to follow the
// enumeration.
TEST(PcKeyNamesTest, EveryKeyTheDecoderGivesHasAName) {
    for (int key = 0; key <= static_cast<int>(TerminalKey::BackTab); ++key) {
        for (unsigned modifiers = 0; modifiers < 8; ++modifiers) {
            const KeyCode code = PcKeyCode(static_cast<TerminalKey>(key), modifiers);
            SCOPED_TRACE(testing::Message() << "key " << key << " modifiers " << modifiers);
            EXPECT_NE(PcKeyName(code).View(), "?");
        }
    }
    for (int c = 0x21; c < 0x7F; ++c) {
        const KeyCode code = AltCharacterCode(static_cast<std::uint8_t>(c));
        // Zero means that Alt with this character gives no PC key, so there is no name to ask for.
        if (code != 0) {
            EXPECT_NE(PcKeyName(code).View(), "?") << "Alt with " << static_cast<char>(c);
        }
    }
}

TEST(PcKeyNamesTest, SecondBindingsReachTheirKeys) {
    struct Press {
        const char* name;
        TerminalKey key;
        unsigned modifiers;
    };
    // What each documented second binding is as a terminal key.
    const Press presses[] = {
        {"Ctrl-Shift-F1", TerminalKey::F1, ModCtrl | ModShift},
        {"Ctrl-Shift-F2", TerminalKey::F2, ModCtrl | ModShift},
        {"Ctrl-Shift-F3", TerminalKey::F3, ModCtrl | ModShift},
        {"Ctrl-Shift-F4", TerminalKey::F4, ModCtrl | ModShift},
        {"Ctrl-Up", TerminalKey::Up, ModCtrl},
        {"Ctrl-Down", TerminalKey::Down, ModCtrl},
        {"Ctrl-F10", TerminalKey::F10, ModCtrl},
        {"Ctrl-F11", TerminalKey::F11, ModCtrl},
    };
    // With equal counts and distinct names, finding each binding in the table also proves that the
    // table holds no entry without a binding.
    ASSERT_EQ(SecondBindings().size(), std::size(presses));
    for (const SecondBinding& binding : SecondBindings()) {
        SCOPED_TRACE(binding.press);
        bool found = false;
        for (const Press& press : presses) {
            if (binding.press == press.name) {
                found = true;
                EXPECT_EQ(PcKeyCode(press.key, press.modifiers), binding.key);
            }
        }
        EXPECT_TRUE(found);
    }
}

namespace {

// Keeps empty parts, so "| F1 | 3B00h |" gives an empty part, the name, the code and another empty
// part. Text without the separator comes back as one part. The separator must not be empty, or
// start would never advance.
std::vector<std::string> SplitOn(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + separator.size();
    }
}

// Strips spaces only, not tabs. Text made up of spaces alone has no first character to start from
// and gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

} // namespace

// The README lists keys as "| Name | 6800h | ... |" or ranges "| F1 … F10 | 3B00h–4400h |".
TEST(PcKeyNamesTest, ReadmeKeyTableMatchesTheNames) {
    std::ifstream readme(TALMIR_SOURCE_ROOT "/README.md");
    ASSERT_TRUE(readme) << "README.md is missing";
    std::string line;
    int checked = 0;
    // True between a header line starting with "| PC key |" and the first line that does not start
    // with a bar, so other tables in the README are passed over.
    bool inTable = false;
    while (std::getline(readme, line)) {
        if (line.rfind("| PC key |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) {
            continue;
        }
        if (line.empty() || line[0] != '|') {
            inTable = false;
            continue;
        }
        const std::vector<std::string> cells = SplitOn(line, "|");
        // Four parts are the least a row with a name and a code can have, counting the empty one
        // before the first bar. The dashed line under the header is skipped too.
        if (cells.size() < 4 || cells[1].find("---") != std::string::npos) {
            continue;
        }
        // A single key gives one name and one code. A range gives two of each, which are paired by
        // position: F1 with 3B00h and F10 with 4400h. The keys between the two ends are not
        // checked.
        const std::vector<std::string> names = SplitOn(Trim(cells[1]), " … ");
        const std::vector<std::string> codes = SplitOn(Trim(cells[2]), "–");
        SCOPED_TRACE(line);
        ASSERT_EQ(names.size(), codes.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string code = Trim(codes[i]);
            ASSERT_FALSE(code.empty());
            // The h is required as part of the README's notation and then dropped, so 6800h is
            // read as hexadecimal 6800.
            ASSERT_EQ(code.back(), 'h');
            code.pop_back();
            const auto value = static_cast<KeyCode>(std::stoul(code, nullptr, 16));
            EXPECT_EQ(PcKeyName(value).View(), Trim(names[i]));
            ++checked;
        }
    }
    // Without this limit a renamed header would leave no rows to check, and the test would pass
    // without comparing anything.
    EXPECT_GT(checked, 40) << "the key table was not found or is short";
}

// The PC key names of the key test, and the README's key table checked against them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pc_key_names.h"

using namespace platform;

// The byte pairs cover extended keys, whose scan code sits in the high byte, and plain characters.
// The label adds the code in four hexadecimal digits, so ExtendedKey(0x68) reads 6800h and Ctrl-S
// reads 0013h.
TEST(PcKeyNamesTest, NamesAndLabels) {
    struct Case {
        KeyCode key;
        const char* name;
    };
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
    EXPECT_EQ(PcKeyLabel(ExtendedKey(0x68)).View(), "Alt-F1  6800h");
    EXPECT_EQ(PcKeyLabel(0x13).View(), "Ctrl-S  0013h");
}

TEST(PcKeyNamesTest, EveryKeyTheDecoderGivesHasAName) {
    // The loop goes by the enumerators' numbers and ends at BackTab, so a terminal key added after
    // BackTab would not be tried until this bound is moved.
    for (int key = 0; key <= static_cast<int>(TerminalKey::BackTab); ++key) {
        // The values 0 to 7 are the combinations of three modifier bits.
        for (unsigned modifiers = 0; modifiers < 8; ++modifiers) {
            const KeyCode code = PcKeyCode(static_cast<TerminalKey>(key), modifiers);
            SCOPED_TRACE(testing::Message() << "key " << key << " modifiers " << modifiers);
            EXPECT_NE(PcKeyName(code).View(), "?");
        }
    }
    // These are the printable ASCII characters without the space. A code of 0 means that Alt with
    // the character gives no PC key, and such characters are skipped.
    for (int c = 0x21; c < 0x7F; ++c) {
        const KeyCode code = AltCharacterCode(static_cast<std::uint8_t>(c));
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
        {"Shift-F12", TerminalKey::F12, ModShift},
        {"Shift-F11", TerminalKey::F11, ModShift},
        {"Ctrl-Shift-F10", TerminalKey::F10, ModCtrl | ModShift},
        {"Ctrl-Shift-F1", TerminalKey::F1, ModCtrl | ModShift},
        {"Ctrl-Shift-F2", TerminalKey::F2, ModCtrl | ModShift},
        {"Ctrl-Shift-F3", TerminalKey::F3, ModCtrl | ModShift},
        {"Ctrl-Shift-F4", TerminalKey::F4, ModCtrl | ModShift},
        {"Ctrl-Up", TerminalKey::Up, ModCtrl},
        {"Ctrl-Down", TerminalKey::Down, ModCtrl},
        {"Ctrl-F10", TerminalKey::F10, ModCtrl},
    };
    // Equal sizes, together with the search below, keep the two lists in step: a new binding needs
    // a row here, or the test fails.
    ASSERT_EQ(SecondBindings().size(), std::size(presses));
    for (const SecondBinding& binding : SecondBindings()) {
        SCOPED_TRACE(binding.press);
        bool found = false;
        for (const Press& press : presses) {
            if (binding.press == press.name) {
                found = true;
                // The name alone proves little, so the press goes through the same translation as
                // real input and must come out as the key the binding promises.
                EXPECT_EQ(PcKeyCode(press.key, press.modifiers), binding.key);
            }
        }
        EXPECT_TRUE(found);
    }
}

namespace {

// Splits at each separator and keeps empty parts, so there is one part more than there are
// separators. "|a|b|" at "|" gives an empty part, a, b and another empty part, which is why the
// table's first column is cells[1].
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

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // A text of blanks alone has no first non-blank position and gives an empty string. Tabs are
    // not trimmed.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

} // namespace

namespace {

// One list of the README's key table: "Alt-W, Alt-E" or a range "F2 … F9" (and its codes
// "1100h, 1200h", "3C00h–4300h").
std::vector<std::string> ListItems(const std::string& cell, const std::string& range) {
    const std::string text = Trim(cell);
    if (text.empty()) {
        return {};
    }
    std::vector<std::string> items;
    // Commas are split first and the range sign inside each part, so "Alt-W, Alt-E" and "F2 … F9"
    // both come out as two items. The caller has to ask IsRange which of the two it was.
    for (const std::string& part : SplitOn(text, ", ")) {
        for (const std::string& end : SplitOn(part, range)) {
            items.push_back(Trim(end));
        }
    }
    return items;
}

bool IsRange(const std::string& cell) { return cell.find("–") != std::string::npos; }

// Takes the h off and reads the rest in base 16, so "6800h" becomes 0x6800.
KeyCode CodeOf(std::string code) {
    EXPECT_FALSE(code.empty());
    EXPECT_EQ(code.back(), 'h') << code;
    code.pop_back();
    return static_cast<KeyCode>(std::stoul(code, nullptr, 16));
}

struct ReadmeTable {
    std::vector<KeyCode> keys;                                  // in the table's order
    std::vector<std::pair<KeyCode, std::string>> secondBindings; // key, what to press
};

// The README's key table: rows "| Name | 6800h | ... | second |", lists "| Alt-W, Alt-E |
// 1100h, 1200h |" and ranges "| F2 … F9 | 3C00h–4300h |" (every key between them).
ReadmeTable ReadReadmeTable() {
    // Only the first table with this heading is read. Mismatches are reported with EXPECT, because
    // the ASSERT macros return without a value and cannot stand in a function that returns a
    // table.
    ReadmeTable table;
    std::ifstream readme(TALMIR_SOURCE_ROOT "/README.md");
    EXPECT_TRUE(readme) << "README.md is missing";
    std::string line;
    bool inTable = false;
    while (std::getline(readme, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for a prefix.
        if (line.rfind("| PC key |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) {
            continue;
        }
        // The first line that is not a row ends the table, so later tables in the README are left
        // alone.
        if (line.empty() || line[0] != '|') {
            break;
        }
        const std::vector<std::string> cells = SplitOn(line, "|");
        // Four columns between five bars split into six parts, the outer two empty. The check
        // makes cells[4] valid below and also drops the row of dashes under the heading.
        if (cells.size() < 6 || cells[1].find("---") != std::string::npos) {
            continue;
        }
        SCOPED_TRACE(line);
        const std::vector<std::string> names = ListItems(cells[1], " … ");
        const std::vector<std::string> codeTexts = ListItems(cells[2], "–");
        const std::vector<std::string> seconds = ListItems(cells[4], " … ");
        EXPECT_EQ(names.size(), codeTexts.size());
        std::vector<KeyCode> codes;
        // Stops at the shorter list, so a row with unequal counts is reported above without an
        // index running past the end.
        for (std::size_t i = 0; i < names.size() && i < codeTexts.size(); ++i) {
            codes.push_back(CodeOf(codeTexts[i]));
            EXPECT_EQ(PcKeyName(codes.back()).View(), names[i]);
        }
        if (IsRange(cells[2]) && codes.size() == 2) {
            // Every key in between, by scan code.
            for (KeyCode key = codes[0]; key <= codes[1]; key = static_cast<KeyCode>(key + 0x100)) {
                table.keys.push_back(key);
            }
            if (seconds.size() == 2) {
                // A range of second bindings pairs its ends with the keys' ends.
                table.secondBindings.emplace_back(codes[0], seconds[0]);
                table.secondBindings.emplace_back(codes[1], seconds[1]);
            } else {
                // A key range may have no second bindings or a range of them; a single one could
                // not be paired with its keys.
                EXPECT_TRUE(seconds.empty());
            }
        } else {
            table.keys.insert(table.keys.end(), codes.begin(), codes.end());
            if (!seconds.empty()) {
                // In a list the second bindings go with the keys by position, so there must be one
                // for each key or none.
                EXPECT_EQ(seconds.size(), codes.size());
                for (std::size_t i = 0; i < seconds.size() && i < codes.size(); ++i) {
                    table.secondBindings.emplace_back(codes[i], seconds[i]);
                }
            }
        }
    }
    return table;
}

// Joins the names in order, so a failed comparison prints readable key names instead of code
// numbers.
std::string Names(const std::vector<KeyCode>& keys) {
    std::string text;
    for (KeyCode key : keys) {
        text += std::string(PcKeyName(key).View()) + " ";
    }
    return text;
}

} // namespace

// The table's names and codes agree, and it lists exactly the keys the key test counts.
TEST(PcKeyNamesTest, ReadmeKeyTableIsTheKeyTestsTable) {
    const ReadmeTable table = ReadReadmeTable();
    // A heading that was not found leaves the table empty; this says so plainly before the long
    // comparison.
    EXPECT_GT(table.keys.size(), 40U) << "the key table was not found or is short";
    const std::span<const KeyCode> expected = KeyTableKeys();
    // The order counts as well as the contents, since both sides are joined in the order they are
    // listed.
    EXPECT_EQ(Names(table.keys), Names({expected.begin(), expected.end()}));
}

// The second bindings the README names are those the front-end has, key by key; the ends of
// a range of them are checked, and every second binding of the front-end is documented.
TEST(PcKeyNamesTest, ReadmeSecondBindingsAreTheFrontEnds) {
    const ReadmeTable table = ReadReadmeTable();
    // First direction: what the README promises must exist, with the same key and the same wording
    // of the press. The loop further down goes the other way.
    for (const auto& [key, press] : table.secondBindings) {
        SCOPED_TRACE(press);
        bool found = false;
        for (const SecondBinding& binding : SecondBindings()) {
            found = found || (binding.key == key && binding.press == press);
        }
        EXPECT_TRUE(found) << PcKeyName(key).View() << " by " << press;
    }
    for (const SecondBinding& binding : SecondBindings()) {
        SCOPED_TRACE(binding.press);
        bool documented = false;
        for (const auto& [key, press] : table.secondBindings) {
            documented = documented || (binding.key == key && binding.press == press);
        }
        // Alt-F2 and Alt-F3 stand inside the documented range Ctrl-Shift-F1 … Ctrl-Shift-F4.
        const bool insideRange = binding.key == KeyAltF(2) || binding.key == KeyAltF(3);
        EXPECT_TRUE(documented || insideRange);
    }
}

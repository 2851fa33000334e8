#pragma once
// The key test (--key-test): a window that lists the last keys pressed with their PC names
// and codes, so an operator can check that the terminal delivers every key the program
// uses. It counts the keys of the key table (the keys the program acts on) that it has
// seen; Esc pressed three times in a row leaves it, and the program's end then lists the
// keys of the table that never came.

#include <bitset>
#include <cstddef>
#include <string>

#include "shared/key_code.h"

namespace platform::live {

void RunKeyTest();

// The keys seen, and what the end of the key test says about the key table.
class KeyTableMarks {
public:
    void Mark(KeyCode key) { seen_.set(key); }
    int SeenCount() const;
    int TableCount() const;
    // "Keys the program uses that never came: F1, Alt-F1.\n...", or that every key came;
    // lines of at most 78 characters.
    std::string Report() const;

private:
    std::bitset<65536> seen_;
};

} // namespace platform::live

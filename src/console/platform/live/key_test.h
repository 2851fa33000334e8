#pragma once
// The key test (--key-test): a window that lists the last keys pressed with their PC names
// and codes, so an operator can check that the terminal delivers every key the program
// uses. Esc pressed three times in a row leaves it.

namespace platform::live {

void RunKeyTest();

} // namespace platform::live

#pragma once
// The message line's word on a side file (the call database, the contact frequencies, the
// journal of corrections) that did not take a line: the contest goes on without it.

#include <string_view>

// "  Zapis NAME: cause" and the tail, on the message line.
void ShowWriteFailure(std::string_view fileName, int error, std::string_view tail = {});

#pragma once
// The key decoder's tests on real terminal descriptions: a decoder loaded with a terminfo
// entry as the live front-end loads it, through ncurses.

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_decoder_cases.h"
#include "platform/terminal/live/terminal_display.h"

namespace key_decoder_test {

using namespace platform::live;

// A decoder with the key strings of a terminfo entry, read through ncurses as the live
// front-end reads them.
inline KeyDecoder DecoderFor(const char* term) {
    KeyDecoder decoder;
    std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm(term, out, in);
    if (screen == nullptr) {
        ADD_FAILURE() << "no terminfo entry " << term;
    } else {
        decoder.LoadTerminfo(TerminfoString, term);
        endwin();
        delscreen(screen);
    }
    std::fclose(out);
    std::fclose(in);
    return decoder;
}

} // namespace key_decoder_test

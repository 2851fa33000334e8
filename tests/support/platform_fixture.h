#pragma once
// The fixture of tests that run the program's code on the test implementations.

#include <gtest/gtest.h>

#include "platform/test/screen_reader.h"
#include "platform/test/test_platform.h"
#include "support/len_str_printer.h"

class PlatformTest : public ::testing::Test {
protected:
    platform::test::TestPlatform pc;
};

// The exit code of an operation that ends the program; a failure when it does not end it.
template <typename F> int ExitCodeOf(F&& operation) {
    try {
        operation();
    } catch (const platform::test::ProgramExit& exit) {
        return exit.exitCode;
    }
    ADD_FAILURE() << "the operation did not end the program";
    return -1;
}

// The 58-byte image of the contact the logging tests store first, in hexadecimal: SP1ABC on
// 80 m SSB, 59 both ways, county GD, 1 point, stamped 12:00 on 21 December 2026.
inline constexpr const char* GoldenContactHex =
    "04 20 20 20 31 "                               // serial "   1"
    "06 32 31 31 32 32 36 "                         // date "211226"
    "04 31 32 30 30 "                               // time "1200"
    "03 38 30 20 "                                  // band "80 "
    "06 53 50 31 41 42 43 00 00 00 00 00 00 00 00 " // call "SP1ABC"
    "03 35 39 20 "                                  // report sent "59 "
    "03 35 39 20 "                                  // report received "59 "
    "02 47 44 00 00 00 00 00 00 00 "                // exchange "GD"
    "01 53 "                                        // mode "S"
    "01 00";                                        // points 1

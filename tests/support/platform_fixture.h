#pragma once
// The fixture of tests that run the program's code on the test implementations.

#include <gtest/gtest.h>

#include "console/platform/test/screen_reader.h"
#include "console/platform/test/test_platform.h"
#include "support/len_str_printer.h"

class PlatformTest : public ::testing::Test {
protected:
    platform::test::TestPlatform pc;
};

#pragma once
// What the start-up's tests share beyond the logging fixture: its helpers' names and the
// parameter file a new contest gets from the fixture's keys.

#include <string>
#include <vector>

#include "logging_fixture.h"

namespace startup_test {

using logging_test::Contact;
using logging_test::Ext;
using logging_test::NumberedLog;
using logging_test::RecordImage;
using platform::test::RowText;
using platform::test::ScreenText;

using Names = std::vector<std::string>;

// The parameter file of a new contest set up with the fixture's keys: empty station data,
// the first category, the keying register of start-up, the locator, the default messages
// of an empty call, no working time, no database.
constexpr const char* NewContestParams = "\r\n\r\n\r\n\r\n\r\n"
                                         "KF NADMOR\r\n"
                                         "744\r\n"
                                         "JO90AB\r\n"
                                         "CQ TEST    \r\n%2 \r\nTU  \r\n\r\n%1\r\nQRZ ? \r\n"
                                         "RST?\r\n?\r\nSRI QSO B4 \r\n%1#### %2 \r\n"
                                         "0\r\n"
                                         "FALSE\r\n";


} // namespace startup_test

using namespace startup_test;

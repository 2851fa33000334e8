#pragma once
// The exchange of a contact as the newer report formats carry it: what was sent (on 80 m and
// 40 m the station's own county code, on 2 m the serial and the own locator) and the serials
// of a 2 m contact.

#include <string_view>

#include "core/qso_record.h"
#include "shared/len_str.h"

// True for a contact on 2 m, the band of serials and locators.
bool IsVhfContact(const QsoRecord& record);
// The own serial of the contact, digits only with at least three of them ("007", "1234").
LenStr<4> SentSerial(const QsoRecord& record);
// What the station sent: its county code (the report of the parameter file, at most five
// characters, blanks left out) on 80 m and 40 m; the serial and the own locator on 2 m.
LenStr<10> SentExchange(const QsoRecord& record);
// The received exchange as logged, blanks left out.
LenStr<9> ReceivedExchange(const QsoRecord& record);
// The number of a serial text without its leading zeros ("007" gives "7"); empty when the
// text holds anything but digits.
LenStr<4> SerialNumber(std::string_view digits);

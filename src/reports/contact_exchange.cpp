/*
 * Builds the exchange texts of a contact from its log record and the contest parameters, with the
 * band digit deciding between the two forms of the sent exchange.
 */
#include "reports/contact_exchange.h"

#include "core/contest_params.h"
#include "reports/field_text.h"

bool IsVhfContact(const QsoRecord& record) {
    return record.BandDigit() == '2';
}

LenStr<4> SentSerial(const QsoRecord& record) {
    const LenStr<4> digits = FirstWithoutBlanks<4>(record.serial.View());
    LenStr<4> text;
    // "7" gets two zeros and becomes "007", "1234" gets none, and an empty serial comes out as
    // "000".
    for (std::size_t n = digits.Length(); n < 3; ++n) {
        text.Append('0');
    }
    text.Append(digits.View());
    return text;
}

LenStr<10> SentExchange(const QsoRecord& record) {
    if (!IsVhfContact(record)) {
        return FirstWithoutBlanks<5>(contestParams.sentReport.View()).View();
    }
    LenStr<10> text = SentSerial(record).View();
    text.Append(FirstWithoutBlanks<6>(contestParams.locator.View()).View());
    return text;
}

LenStr<9> ReceivedExchange(const QsoRecord& record) {
    return FirstWithoutBlanks<9>(record.exchange.View());
}

LenStr<4> SerialNumber(std::string_view digits) {
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return {};
        }
    }
    std::size_t first = 0;
    // The loop stops before the last digit, so "000" gives "0"; an empty text stays empty.
    while (first + 1 < digits.size() && digits[first] == '0') {
        ++first;
    }
    return digits.substr(first, 4);
}

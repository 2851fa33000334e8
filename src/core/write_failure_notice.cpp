/*
 * Builds one line from the file name, the error text and an optional tail, cut to 79 characters,
 * and shows it as a message.
 */
#include "core/write_failure_notice.h"

#include <cstdio>

#include "console/platform/files.h"
#include "keyer/keyer_display.h"

void ShowWriteFailure(std::string_view fileName, int error, std::string_view tail) {
    char message[80];
    std::snprintf(message, sizeof message, "  Zapis %.*s: %s%.*s",
                  static_cast<int>(fileName.size()), fileName.data(), platform::ErrorText(error),
                  static_cast<int>(tail.size()), tail.data());
    ShowMessageLine(message, 60);
}

#pragma once
// A short text that a service sets once before the program starts and the start-up shows
// once on the message line: kept in a fixed buffer, cut to it.

#include <cstddef>
#include <string_view>

namespace platform {

class StartupNotice {
public:
    void Set(std::string_view text) { length_ = text.copy(text_, sizeof text_); }
    std::string_view View() const { return {text_, length_}; }

private:
    char text_[96] = {};
    std::size_t length_ = 0;
};

} // namespace platform

/*
 * Splits HOST, HOST:PORT or [HOST]:PORT into a host and a port, brackets being the way to give a
 * host that has colons itself. The target is written only after the checks have passed, so a
 * failed parse leaves it as it was.
 */
#include "platform/net/net_target.h"

#include "console/platform/reason.h"

namespace platform::net {

bool ParseNetTarget(std::string_view text, std::uint16_t defaultPort, std::string_view option,
                    NetTarget& target, char* reason, std::size_t reasonSize) {
    const int optionLength = static_cast<int>(option.size());
    const int textLength = static_cast<int>(text.size());
    std::string_view host = text;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return FormatReason(reason, reasonSize, "--%.*s: \"%.*s\" has no closing ]",
                                optionLength, option.data(), textLength, text.data());
        }
        // For "[::1]:4533" the closing bracket is at index 4, which gives the host "::1" and
        // leaves ":4533" for the port.
        host = text.substr(1, close - 1);
        const std::string_view after = text.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return FormatReason(reason, reasonSize, "--%.*s: \"%.*s\" is no HOST[:PORT]",
                                    optionLength, option.data(), textLength, text.data());
            }
            port = after.substr(1);
            if (port.empty()) {
                return FormatReason(reason, reasonSize, "--%.*s: \"%.*s\" has no port",
                                    optionLength, option.data(), textLength, text.data());
            }
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty()) {
            return FormatReason(reason, reasonSize, "--%.*s: \"%.*s\" has no port",
                                optionLength, option.data(), textLength, text.data());
        }
    }
    // Catches "[]" and ":7300" too. The limit of 253 keeps the host within the 256 bytes
    // ConnectTcp copies it into.
    if (host.empty() || host.size() > 253) {
        return FormatReason(reason, reasonSize, "--%.*s: \"%.*s\" has no host name",
                            optionLength, option.data(), textLength, text.data());
    }
    std::uint32_t number = defaultPort;
    if (!port.empty()) {
        number = 0;
        for (char c : port) {
            // The size is tested before the next digit is added, so number stays at most 655359
            // and cannot overflow. "700001" stops at its sixth digit; "70000" runs out of digits
            // first and is caught below, as is the 0 that a bad character leaves.
            if (c < '0' || c > '9' || number > 65535) {
                number = 0;
                break;
            }
            number = number * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (number == 0 || number > 65535) {
            return FormatReason(reason, reasonSize, "--%.*s: the port \"%.*s\" is no number 1-65535",
                                optionLength, option.data(), static_cast<int>(port.size()),
                                port.data());
        }
    }
    target.host = host;
    target.port = static_cast<std::uint16_t>(number);
    return true;
}

} // namespace platform::net

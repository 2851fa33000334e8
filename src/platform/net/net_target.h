#pragma once
// HOST[:PORT] of a network peer (a DX cluster node, a rotator daemon), pure.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/len_str.h"

namespace platform::net {

struct NetTarget {
    LenStr<253> host;
    std::uint16_t port = 0;
};

// "host", "host:port", "[v6 address]:port"; false with the reason for an empty host, a port
// that is no number in 1..65535 or a host longer than a DNS name can be. option names the
// option in the reason.
bool ParseNetTarget(std::string_view text, std::uint16_t defaultPort, std::string_view option,
                    NetTarget& target, char* reason, std::size_t reasonSize);

} // namespace platform::net

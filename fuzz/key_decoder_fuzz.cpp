// Feeds arbitrary terminal input to the key decoder: it must never crash, hang or hold on to
// bytes forever. The first byte of each pair says how far time moves before the next byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::KeyDecoder decoder;
    std::int64_t now = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        now += data[i] * 500; // up to about 128 ms between bytes
        decoder.Feed(data[i + 1], now);
        while (decoder.HasKey(now)) {
            decoder.TakeKey(now);
        }
    }
    // Once the Escape timeout has passed, everything held has been decided.
    now += platform::KeyDecoder::EscapeTimeoutMicros + 1;
    while (decoder.HasKey(now)) {
        decoder.TakeKey(now);
    }
    if (decoder.DeadlineMicros() >= 0 && decoder.DeadlineMicros() < now) {
        std::abort();
    }
    return 0;
}

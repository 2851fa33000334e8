#pragma once
// The rotator daemon's connection on a thread of its own (see platform/net/rotator.h): the
// position asked for ("p") every PollMillis, a turn ("P az 0") carried out before the next
// reading, every answer awaited at most AnswerMillis. A daemon that does not answer is
// marked so and connected to again every ReconnectMillis.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/net/line_splitter.h"
#include "platform/net/live/net_thread.h"
#include "platform/net/net_target.h"
#include "platform/net/rotator.h"

namespace platform::net::live {

class RotatorClient final : public Rotator, public NetThread {
public:
    static constexpr int PollMillis = 500;
    static constexpr int AnswerMillis = 2000;
    static constexpr int ReconnectMillis = 3000;
    static constexpr std::uint16_t DefaultPort = 4533;

    RotatorClient() = default;
    ~RotatorClient() override;

    bool Start(const NetTarget& target, char* reason, std::size_t reasonSize);
    void Stop();

    bool TakeChange(RotatorReading& reading) override;
    RotatorReading Latest() override;
    void TurnTo(int azimuthDegrees) override;

private:
    void Run() override;
    // Serves one connection until it fails (true) or the thread is to stop (false).
    bool Serve(int fd);
    bool SendText(int fd, const char* text, std::size_t length);
    // The next line of the daemon's answer; none when it does not come in time.
    std::optional<std::string_view> NextLine(int fd);
    void Publish(const RotatorReading& reading);

    NetTarget target_;

    // Under mutex_.
    RotatorReading latest_;
    bool changed_ = false;
    bool turnWanted_ = false;
    int turnDegrees_ = 0;

    // The thread's own.
    LineSplitter splitter_;
    char lines_[4][LineSplitter::MaxLineLength + 1] = {};
    std::size_t lineLengths_[4] = {};
    std::size_t linesHeld_ = 0;
    std::size_t lineTaken_ = 0;
};

} // namespace platform::net::live

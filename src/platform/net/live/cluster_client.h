#pragma once
// The DX cluster's connection on a thread of its own (see platform/net/cluster.h): the socket,
// the lines cut by the LineSplitter, a prompt taken as such after PromptQuietMillis without
// more bytes, and the back-off between tries. The events wait in a ring of fixed size; while
// it is full the thread reads nothing more, so the node waits (TCP holds its lines back) and
// nothing is lost or allocated.

#include <cstddef>
#include <cstdint>

#include "platform/net/cluster.h"
#include "platform/net/line_splitter.h"
#include "platform/net/live/net_thread.h"
#include "platform/net/net_target.h"

namespace platform::net::live {

class ClusterClient final : public Cluster, public NetThread {
public:
    static constexpr std::size_t RingSize = 1024;
    static constexpr int PromptQuietMillis = 300;
    static constexpr int ConnectTimeoutMillis = 5000;
    static constexpr std::uint32_t FirstRetrySeconds = 1;
    static constexpr std::uint32_t LastRetrySeconds = 60;
    static constexpr std::uint16_t DefaultPort = 7300;

    ClusterClient() = default;
    ~ClusterClient() override;

    // Starts the thread; false with the reason when its descriptors cannot be made.
    bool Start(const NetTarget& target, char* reason, std::size_t reasonSize);
    // Stops the thread and closes the connection; safe more than once.
    void Stop();

    bool TakeEvent(ClusterEvent& event) override;
    void Send(std::string_view text) override;
    void Drop(std::uint32_t connection) override;
    void Settled() override;
    void WakeAgain() override;

private:
    void Run() override;
    // Serves one connection until it ends; false when the thread is to stop.
    bool Serve(int fd);
    bool ReadSome(int fd);
    bool WriteOut(int fd);
    void Publish(const ClusterEvent& event);
    std::size_t FreeSlots();
    // Waits the back-off; false when the thread is to stop.
    bool Retry(ClusterEventKind kind, const char* text);

    NetTarget target_;

    // Under mutex_.
    ClusterEvent ring_[RingSize];
    std::size_t head_ = 0; // next to take
    std::size_t count_ = 0;
    bool full_ = false;    // the thread waits for room
    char outgoing_[64] = {};
    std::size_t outgoingLength_ = 0;
    bool dropWanted_ = false;
    bool settled_ = false;
    std::uint32_t connection_ = 0; // counts the connections made

    // The thread's own.
    LineSplitter splitter_;
    std::uint32_t retrySeconds_ = FirstRetrySeconds;
};

} // namespace platform::net::live

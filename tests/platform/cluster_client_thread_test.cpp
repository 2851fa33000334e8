// The DX cluster's thread against a node on loopback: the login answered from the
// foreground, a burst of more lines than the ring holds taken in order and whole, the node's
// close, the back-off, and a drop meant for an ended connection that leaves the next alone.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "bandmap/cluster_session.h"
#include "platform/net/live/cluster_client.h"

namespace {

using platform::net::ClusterEvent;
using platform::net::ClusterEventKind;
using platform::net::live::ClusterClient;

// A listening socket on a free loopback port.
int Listen(std::uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0 from the zero initialisation, which makes bind choose a free port;
    // getsockname then reads back the number the client has to connect to.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 2), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Reads one byte at a time so that nothing after the line feed is taken from the socket. CR is
// dropped, and a close or an error ends the line early with what has come so far.
std::string ReadCall(int fd) {
    std::string line;
    char c = 0;
    while (recv(fd, &c, 1, 0) == 1 && c != '\n') {
        if (c != '\r') {
            line += c;
        }
    }
    return line;
}

void SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a peer that has
        // gone into an error return; without it SIGPIPE would end the whole test process.
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// Waits on the client's descriptor as the keyboard does, up to a few seconds.
bool NextEvent(ClusterClient& client, ClusterEvent& event) {
    // 500 rounds of at most 10 ms make about 5 seconds. The queue is asked before each wait, so an
    // event already there comes back at once.
    for (int round = 0; round < 500; ++round) {
        if (client.TakeEvent(event)) {
            return true;
        }
        pollfd entry{client.WakeFd(), POLLIN, 0};
        poll(&entry, 1, 10);
    }
    return false;
}

// Three times what the ring holds: the lines cannot all wait there, so they arrive complete only
// if the client's thread holds back until the foreground has taken some.
constexpr int BurstLines = 3 * static_cast<int>(ClusterClient::RingSize);

TEST(ClusterClientThread, LoginBurstCloseAndAStaleDrop) {
    std::uint16_t port = 0;
    const int server = Listen(port);
    // Written by the node's thread and read by the test's, hence atomic.
    std::atomic<bool> callRight{false};
    std::thread node([&] {
        const int first = accept(server, nullptr, nullptr);
        // The second part has no line end, so it has to reach the foreground as a Prompt and not
        // as a Line.
        SendAll(first, "Welcome\r\nlogin: ");
        callRight = ReadCall(first) == "SP1ABC";
        std::string burst = "Hello SP1ABC\r\n";
        for (int i = 0; i < BurstLines; ++i) {
            char line[96];
            // The call carries its place in the burst: i = 12 gives SP2A0012.
            std::snprintf(line, sizeof line, "DX de SP9ABC:     3512.0  SP%dA%04d   %05d\r\n", i % 10, i, i);
            burst += line;
        }
        SendAll(first, burst);
        // Closing right behind the burst checks that the lines still under way are delivered
        // before the Closed event.
        close(first);
        // The second connection: it must stay open until the client is stopped.
        const int second = accept(server, nullptr, nullptr);
        SendAll(second, "login: ");
        char buffer[64];
        while (recv(second, buffer, sizeof buffer, 0) > 0) {
        }
        close(second);
    });

    ClusterClient client;
    platform::net::NetTarget target;
    target.host = "127.0.0.1";
    target.port = port;
    char reason[256] = "";
    ASSERT_TRUE(client.Start(target, reason, sizeof reason)) << reason;

    ClusterSession session;
    ClusterEvent event;
    ASSERT_TRUE(NextEvent(client, event));
    ASSERT_EQ(event.kind, ClusterEventKind::Connected);
    const std::uint32_t firstConnection = event.connection;
    StartClusterSession(session, "SP1ABC");
    int spots = 0;
    bool closed = false;
    // Ends at Closed, or when no event comes in time; closed is then still false and the assertion
    // after the loop fails.
    while (!closed && NextEvent(client, event)) {
        switch (event.kind) {
        case ClusterEventKind::Prompt: {
            const ClusterStep step = ClusterPrompt(session, event.text.View());
            client.Send(step.reply.View());
            break;
        }
        case ClusterEventKind::Line: {
            const ClusterStep step = ClusterLine(session, event.text.View(), event.cut, event.binary);
            // The session judges from the text that the login was accepted, so the foreground has
            // to pass this on to the client.
            if (step.loggedIn) {
                client.Settled();
            }
            if (step.spot) {
                char expected[16];
                // Built from the count of spots so far, so a lost, repeated or swapped line fails
                // at the first spot out of place.
                std::snprintf(expected, sizeof expected, "SP%dA%04d", spots % 10, spots);
                ASSERT_EQ(step.spotTaken.call.View(), expected);
                ++spots;
            }
            break;
        }
        case ClusterEventKind::Closed:
            closed = true;
            EXPECT_EQ(event.retrySeconds, ClusterClient::FirstRetrySeconds);
            break;
        default:
            ADD_FAILURE() << "an event of kind " << static_cast<int>(event.kind);
            closed = true;
        }
    }
    EXPECT_TRUE(callRight.load());
    EXPECT_EQ(spots, BurstLines);
    ASSERT_TRUE(closed);

    // The first connection's drop, late: the second connection goes on.
    ASSERT_TRUE(NextEvent(client, event));
    ASSERT_EQ(event.kind, ClusterEventKind::Connected);
    EXPECT_NE(event.connection, firstConnection);
    // The number names the connection that has ended. The login prompt that follows shows that the
    // second one still delivers.
    client.Drop(firstConnection);
    ASSERT_TRUE(NextEvent(client, event));
    EXPECT_EQ(event.kind, ClusterEventKind::Prompt);
    EXPECT_EQ(event.text.View(), "login: ");
    ClusterEvent none;
    EXPECT_FALSE(client.TakeEvent(none));

    // Stop comes before join: the node's thread sits in recv until the client's end closes, so
    // joining first would wait forever.
    client.Stop();
    node.join();
    close(server);
}

} // namespace

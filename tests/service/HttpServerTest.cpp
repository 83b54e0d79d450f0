#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "common/LiveService.h"
#include "platform/FileDescriptor.h"

namespace zv::service {
namespace {

// A stop that comes before the server has begun to listen (a signal right after the
// start) ends it all the same.
TEST(HttpServerTest, AStopBeforeListeningIsNotLost) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Detached, so that a lost stop fails the test instead of hanging it.
    std::thread([done] {
        for (int i = 0; i < 20; ++i) {
            zv::testing::LiveService live;
            live.stop();
        }
        done->set_value();
    }).detach();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

TEST(HttpServerTest, TheClientAddressIsTheProxysWordOnlyBehindALocalProxy) {
    const struct {
        const char* peer;
        const char* realIp;
        bool behindProxy;
        const char* expected;
    } cases[] = {
        {"203.0.113.9", "", false, "203.0.113.9"},
        {"203.0.113.9", "198.51.100.4", false, "203.0.113.9"},
        {"127.0.0.1", "198.51.100.4", false, "127.0.0.1"},
        {"127.0.0.1", "198.51.100.4", true, "198.51.100.4"},
        {"::1", "2001:db8::7", true, "2001:db8::7"},
        {"::ffff:127.0.0.1", "198.51.100.4", true, "198.51.100.4"},
        {"203.0.113.9", "198.51.100.4", true, "203.0.113.9"},  // not the proxy: the header is the client's own
        {"127.0.0.1", "", true, "127.0.0.1"},
        {"127.0.0.1", "198.51.100.4, 10.0.0.1", true, "127.0.0.1"},
        {"127.0.0.1", "<script>", true, "127.0.0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpServer::clientAddress(c.peer, c.realIp, c.behindProxy), c.expected)
            << c.peer << " " << c.realIp << " " << c.behindProxy;
    }
}

TEST(HttpServerTest, HealthTellsWhetherTheDatabaseAnswers) {
    zv::testing::LiveService live;
    httplib::Client client("127.0.0.1", live.port());
    const auto healthy = client.Get("/health");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);

    ConnectionPool broken([]() -> std::unique_ptr<Database> { throw DatabaseError("connection refused", false); });
    Authenticator authenticator({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    ServiceApi api(broken, authenticator);
    StaticContent content(platform::Paths::resourceDirectory() + "/service");
    HttpServer::Options options;
    options.port = 0;
    options.threads = 2;
    HttpServer server(api, content, options);
    const int port = server.bind();
    std::thread serving([&] { server.run(); });
    const auto unavailable = httplib::Client("127.0.0.1", port).Get("/health");
    server.stop();
    serving.join();
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->status, 503);
}

// Connections that arrive together (a proxy filling its pool) are all taken by the kernel
// even before the server accepts any; a short listen queue would drop the rest, to be retried
// a second or more later.
TEST(HttpServerTest, ABurstOfConnectionsIsQueuedWhole) {
    Authenticator authenticator({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    ConnectionPool pool([]() -> std::unique_ptr<Database> { throw DatabaseError("unused", false); });
    ServiceApi api(pool, authenticator);
    StaticContent content(platform::Paths::resourceDirectory() + "/service");
    HttpServer::Options options;
    options.port = 0;
    HttpServer server(api, content, options);
    const int port = server.bind();

    constexpr int kConnections = 32;
    std::vector<platform::FileDescriptor> sockets;
    std::vector<pollfd> polls;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < kConnections; ++i) {
        sockets.push_back(platform::FileDescriptor::check(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0), "socket"));
        ::connect(sockets.back().get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        polls.push_back({sockets.back().get(), POLLOUT, 0});
    }
    // Far below the first retry of a dropped connection request (one second).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int connected = 0;
    while (connected < kConnections && std::chrono::steady_clock::now() < deadline) {
        ::poll(polls.data(), polls.size(), 50);
        connected = 0;
        for (const pollfd& p : polls) connected += (p.revents & POLLOUT) ? 1 : 0;
    }
    EXPECT_EQ(connected, kConnections);

    std::thread serving([&] { server.run(); });
    server.stop();
    serving.join();
}

}  // namespace
}  // namespace zv::service

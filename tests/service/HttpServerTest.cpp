#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <httplib.h>

#include "common/LiveService.h"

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

}  // namespace
}  // namespace zv::service

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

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

}  // namespace
}  // namespace zv::service

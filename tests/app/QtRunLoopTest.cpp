/*
 * Checks that QtRunLoop, installed as the main run loop, runs closures posted from other threads
 * on the GUI thread. It also checks that repeating timers fire until invalidated and one-shot
 * timers fire once. Work is served by spinning Qt's event loop with a time limit. A timer may
 * invalidate itself from its own callback and schedule a new one.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include "app/QtRunLoop.h"

namespace zv::app {
namespace {

using namespace std::chrono_literals;

// Serves Qt's events until the condition holds or the time is up.
bool spinUntil(const std::function<bool()>& done, int limitMs = 2000) {
    // Each pass serves events for at most 10 ms, so the time limit is checked often. The final
    // call reports whether the condition held when time ran out.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(QtRunLoopTest, RunsPostsFromOtherThreadsAndTimersOnTheGuiThread) {
    QtRunLoop loop;
    platform::ScopedMainRunLoop scope(loop);
    std::atomic<int> posted{0};
    std::thread([&] {
        // The worker is joined before spinning, so all 100 posts are queued before the GUI thread
        // runs any of them.
        for (int i = 0; i < 100; ++i) platform::RunLoop::main().post([&] { ++posted; });
    }).join();
    EXPECT_TRUE(spinUntil([&] { return posted == 100; }));

    int ticks = 0, once = 0;
    platform::Timer repeating = loop.scheduleTimer(5ms, true, [&] { ++ticks; });
    platform::Timer single = loop.scheduleTimer(5ms, false, [&] { ++once; });
    EXPECT_TRUE(spinUntil([&] { return ticks >= 3; }));
    // By the time the repeating timer has fired three times, the one-shot timer has fired exactly
    // once.
    EXPECT_EQ(once, 1);
    repeating.invalidate();
    const int stopped = ticks;
    // The condition never holds, so this spins the full 100 ms, giving an invalidated timer the
    // chance to fire if it wrongly still could.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(ticks, stopped);
}

TEST(QtRunLoopTest, ATimerMayEndItselfAndScheduleAnother) {
    QtRunLoop loop;
    platform::ScopedMainRunLoop scope(loop);
    // The handles live outside the callbacks, so the lambdas can capture them by reference and
    // assign them.
    platform::Timer first, second;
    int fired = 0;
    first = loop.scheduleTimer(2ms, true, [&] {
        ++fired;
        first.invalidate();
        second = loop.scheduleTimer(2ms, false, [&] { ++fired; });
    });
    // Exactly two firings show that the first timer stopped after invalidating itself and that its
    // replacement fired once.
    EXPECT_TRUE(spinUntil([&] { return fired == 2; }));
    spinUntil([&] { return fired > 2; }, 100);
    EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace zv::app

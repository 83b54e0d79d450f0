/*
 * Exercises the platform's run loops, observers and notification center through what callers can
 * see. ManualRunLoop is driven by hand with advanceBy, setClock and runPending, so timer order,
 * repeats and cross-thread posting can be checked against exact simulated times. ScopedMainRunLoop
 * swaps the process-wide main loop for one scope. The Observable and NotificationCenter tests
 * check who gets called, when a cancel takes effect and what a handler may do while a post is
 * under way. The SystemRunLoop test runs a real loop on the test thread and stops it from another
 * thread through post and quit.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ManualRunLoop.h"
#include "platform/SystemRunLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Observable.h"

using namespace zv::platform;
using namespace std::chrono_literals;

namespace {
// A fixed starting instant shared by the manual-loop tests, so expected times can be written as
// kStart plus an offset.
const Date kStart = Date(Duration(1'300'000'000'000));
}

TEST(ManualRunLoop, FiresTimersInDueOrderAtTheirOwnTimes) {
    ManualRunLoop loop(kStart);
    std::vector<std::pair<char, Duration>> fired;
    Timer a = loop.scheduleTimer(50ms, true, [&] { fired.emplace_back('a', loop.now() - kStart); });
    Timer b = loop.scheduleTimer(120ms, false, [&] { fired.emplace_back('b', loop.now() - kStart); });
    // The repeater is due every 50 ms and the one-shot at 120 ms. Over 150 ms, a fires at 50 and
    // 100, b at 120, and a again at 150. Each callback sees now() equal to its own due time, not
    // the end of the advance.
    loop.advanceBy(150ms);
    std::vector<std::pair<char, Duration>> expected{{'a', 50ms}, {'a', 100ms}, {'b', 120ms}, {'a', 150ms}};
    EXPECT_EQ(fired, expected);
    // The clock rests exactly at the target after the advance, even though the last firing falls
    // on that same instant.
    EXPECT_EQ(loop.now(), kStart + 150ms);
    EXPECT_EQ(loop.timerCount(), 1u);  // the one-shot is gone
}

TEST(ManualRunLoop, TimersDueTogetherFireInCreationOrderAndMayStopEachOther) {
    ManualRunLoop loop(kStart);
    std::string order;
    // Declared before first so that first's callback can capture it by reference and invalidate it
    // once it has been assigned below.
    Timer second;
    Timer first = loop.scheduleTimer(50ms, true, [&] {
        order += '1';
        if (order.size() > 2) second.invalidate();
    });
    second = loop.scheduleTimer(50ms, true, [&] { order += '2'; });
    // At 50 ms both timers run, giving "12". At 100 ms first runs before second, sees three
    // characters and invalidates second. Second is therefore skipped on that tick and at 150 and
    // 200 ms.
    loop.advanceBy(200ms);
    EXPECT_EQ(order, "12111");  // the second stopped after its first run
}

TEST(ManualRunLoop, TimerHandleStopsOnDestructionAndATimerMayStopItself) {
    ManualRunLoop loop(kStart);
    int count = 0;
    {
        Timer t = loop.scheduleTimer(10ms, true, [&] { ++count; });
        // The timer fires at 10, 20 and 30 ms. Leaving the block destroys t, which must stop the
        // timer before the next advance.
        loop.advanceBy(30ms);
    }
    loop.advanceBy(30ms);
    // Still 3, because the second advance fires nothing once the handle is gone.
    EXPECT_EQ(count, 3);
    Timer self;
    // A timer invalidating itself from inside its own callback must stop its repeats. Without
    // that, the 100 ms advance would add ten to count instead of one.
    self = loop.scheduleTimer(10ms, true, [&] {
        ++count;
        self.invalidate();
    });
    loop.advanceBy(100ms);
    EXPECT_EQ(count, 4);
}

TEST(ManualRunLoop, PostedTasksFromOtherThreadsRunOnTheLoop) {
    ManualRunLoop loop(kStart);
    int ran = 0;
    std::thread worker([&] {
        // The worker only queues tasks. Nothing runs until runPending is called on this thread,
        // which is why ran can be a plain int.
        for (int i = 0; i < 100; ++i) loop.post([&] { ++ran; });
    });
    worker.join();
    EXPECT_EQ(ran, 0);
    loop.runPending();
    EXPECT_EQ(ran, 100);
}

TEST(ManualRunLoop, SetClockMovesTheWallClockWithoutFiring) {
    ManualRunLoop loop(kStart);
    int count = 0;
    Timer t = loop.scheduleTimer(1000ms, true, [&] { ++count; });
    // setClock moves the wall clock a day ahead without counting it as elapsed time for timers.
    // The 1000 ms timer stays pending and fires only after a real advance, and now() reads from
    // the new clock.
    loop.setClock(kStart + 24h);
    EXPECT_EQ(count, 0);
    loop.advanceBy(1000ms);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(loop.now(), kStart + 24h + 1000ms);
}

TEST(MainRunLoop, ScopedInstallationRestoresThePrevious) {
    ManualRunLoop outer(kStart), inner(kStart + 1h);
    // While inner is installed, RunLoop::currentTime reads inner's clock. Leaving inner's scope
    // must restore outer as RunLoop::main.
    ScopedMainRunLoop a(outer);
    {
        ScopedMainRunLoop b(inner);
        EXPECT_EQ(RunLoop::currentTime(), kStart + 1h);
    }
    EXPECT_EQ(&RunLoop::main(), &outer);
}

namespace {
class Thing : public Observable {
public:
    // setAndNotify assigns the value and notifies observers of the given key. The test below shows
    // it notifies even when the value is unchanged.
    void setValue(int v) { setAndNotify(value_, v, "value"); }
    int value_ = 0;
};
}  // namespace

TEST(Observable, EverySetNotifiesAlsoWithoutChange) {
    Thing thing;
    int calls = 0;
    auto sub = thing.observe("value", [&](std::string_view key) {
        EXPECT_EQ(key, "value");
        ++calls;
    });
    // An observer of a different key must never run when "value" is set.
    auto other = thing.observe("other", [&](std::string_view) { ADD_FAILURE(); });
    thing.setValue(1);
    thing.setValue(1);
    EXPECT_EQ(calls, 2);
    sub.cancel();
    thing.setValue(2);
    EXPECT_EQ(calls, 2);
}

TEST(Observable, SubscriptionOutlivingTheObservedObjectIsHarmless) {
    Subscription sub;
    {
        Thing thing;
        sub = thing.observe("value", [](std::string_view) {});
    }
    // Cancelling after the observed object is destroyed must not touch that object. The test
    // passes if this does not crash.
    sub.cancel();
    SUCCEED();
}

TEST(NotificationCenter, HandlerMayCancelItselfAndAddOthersWhilePosting) {
    NotificationCenter center;
    int first = 0, added = 0;
    Subscription self, later;
    // During the first post, the handler cancels its own subscription and adds a second one. That
    // post must not call the added handler, and the second post reaches only the added one.
    self = center.addObserver("n", [&] {
        ++first;
        self.cancel();
        later = center.addObserver("n", [&] { ++added; });
    });
    center.post("n");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 0);  // added during the post: not called by it
    center.post("n");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 1);
}

TEST(SystemRunLoop, RunsPostedTasksAndTimersOnItsThreadUntilQuit) {
    // Held by unique_ptr so it can be destroyed at a chosen moment, right after run returns, while
    // the quitter thread may still be running.
    auto loop = std::make_unique<SystemRunLoop>();
    std::vector<std::string> events;
    int ticks = 0;
    std::thread quitter;
    Timer repeating = loop->scheduleTimer(5ms, true, [&] {
        if (++ticks == 3) {
            events.push_back("third tick");
            // The quitter thread is started from a timer callback on the loop thread and is joined
            // only after the loop has been destroyed.
            quitter = std::thread([&] { loop->post([&] { loop->quit(); }); });
        }
    });
    // Posted and joined before run starts, so "posted" is already queued ahead of any tick and
    // comes first in events.
    std::thread poster([&] { loop->post([&] { events.push_back("posted"); }); });
    poster.join();
    loop->run();
    repeating.invalidate();
    // Destroying the loop as soon as run() returns must not race with the posting thread.
    loop.reset();
    quitter.join();
    EXPECT_EQ(events, (std::vector<std::string>{"posted", "third tick"}));
    EXPECT_GE(ticks, 3);  // the quit comes through another thread, a few ticks later
}

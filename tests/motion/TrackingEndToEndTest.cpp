/*
 * Runs the tracker manager end to end on the fixture's shared store. A synthetic walk is fed
 * through the accelerometer while the manual loop advances, and the background notification is
 * posted. closeAccount then openAccount stand for the process ending and the next one starting.
 * The tests compare the counts the meters showed with what is stored per day and restored into the
 * new process.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "TrackerFixture.h"
#include "platform/AccelerometerFeed.h"
#include "platform/MidnightNotifier.h"
#include "platform/NotificationCenter.h"
#include "platform/SyntheticGait.h"

using namespace zv::motion;
using zv::platform::composeLocal;
using namespace std::chrono_literals;

namespace {

class TrackingEndToEndTest : public zv::motion::testing::TrackerTest {
protected:
    // Walks for the given time at 2 steps a second, with the tracker on, as the app does.
    void walk(std::chrono::minutes duration) {
        zv::platform::SyntheticGait::Options options;
        options.cadence = 2.0;
        options.duration = std::chrono::duration<double>(duration).count();
        zv::platform::SyntheticGait gait(options);
        bool done = false;
        // The feed calls back when the gait ends; the loop advances one second at a time until it
        // has.
        zv::platform::AccelerometerFeed feed(zv::platform::AccelerometerDevice::sharedAccelerometer(), gait,
                                             [&] { done = true; });
        feed.start();
        while (!done) loop.advanceBy(1s);
    }
    std::int64_t storedSteps(const std::vector<zv::data::ADByMins>& records) {
        return std::accumulate(records.begin(), records.end(), std::int64_t{0},
                               [](std::int64_t sum, const auto& r) { return sum + r.aMinsStepsCounts; });
    }
    static void post(std::string_view name) { zv::platform::NotificationCenter::defaultCenter().post(name); }
};

TEST_F(TrackingEndToEndTest, EveryStepOfAWalkIsStoredAndRestoredByTheNextProcess) {
    tracker().enableTracker();
    walk(35min);
    const std::int32_t counted = tracker().pedoMeter().curDayStepCounts();
    const std::int32_t calories = tracker().calorieMeter().curDayCalorie();
    const std::int32_t distance = tracker().pedoMeter().curDayDist();
    // 35 minutes at 2 steps a second is 4200 steps, allowed two percent (84) either way.
    EXPECT_NEAR(counted, 35 * 60 * 2, 35 * 60 * 2 / 50);
    post(zv::platform::kDidEnterBackgroundNotification);

    closeAccount();
    openAccount();
    const auto records = stored();
    EXPECT_EQ(records.size(), 4u);  // three full slots and the part-slot saved on leaving
    EXPECT_EQ(storedSteps(records), counted);
    EXPECT_EQ(account->currentDayStepCount, counted);
    EXPECT_EQ(tracker().pedoMeter().curDayStepCounts(), counted);
    EXPECT_EQ(tracker().pedoMeter().curDayDist(), distance);
    EXPECT_EQ(tracker().calorieMeter().curDayCalorie(), calories);
}

TEST_F(TrackingEndToEndTest, AWalkAcrossMidnightPutsEachStepOnItsDay) {
    // Starting at 23:48, a 22-minute walk ends at 00:10, about 12 minutes before midnight and 10
    // after.
    loop.setClock(composeLocal(2011, 5, 11, 23, 48));
    zv::platform::MidnightNotifier midnight;
    tracker().enableTracker();
    const zv::platform::Date midnightInstant = composeLocal(2011, 5, 12, 0, 0);
    std::int32_t beforeMidnight = 0;
    // Count changes are copied only while the clock is before midnight, so beforeMidnight ends as
    // the last count of 11 May.
    auto observation = tracker().pedoMeter().observe("curDayStepCounts", [&](std::string_view) {
        if (loop.now() < midnightInstant) beforeMidnight = tracker().pedoMeter().curDayStepCounts();
    });
    walk(22min);
    const std::int32_t afterMidnight = tracker().pedoMeter().curDayStepCounts();
    post(zv::platform::kDidEnterBackgroundNotification);
    // At 2 steps a second the parts come to about 1440 and 1200, both above 1000.
    ASSERT_GT(beforeMidnight, 1000);
    ASSERT_GT(afterMidnight, 1000);

    closeAccount();
    openAccount();
    // Records are looked up by any instant of their day, and each day must hold exactly the steps
    // counted on it. The reopened account's day total is that of 12 May, where the clock now
    // stands.
    EXPECT_EQ(storedSteps(account->adByMinsAtDate(composeLocal(2011, 5, 11, 12, 0))), beforeMidnight);
    EXPECT_EQ(storedSteps(account->adByMinsAtDate(composeLocal(2011, 5, 12, 12, 0))), afterMidnight);
    EXPECT_EQ(account->currentDayStepCount, afterMidnight);
}

}  // namespace

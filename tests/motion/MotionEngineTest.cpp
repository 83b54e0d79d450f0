/*
 * Drives a pedometer and a calorie meter together from a synthetic walk, fed through the shared
 * accelerometer under a manual run loop. It checks the step count, the step length handed over and
 * the distance.
 */
#include <gtest/gtest.h>

#include "MotionFixture.h"
#include "data/ZVAccount.h"
#include "motion/ZVCalorie.h"
#include "motion/ZVPedometer.h"
#include "platform/AccelerometerFeed.h"
#include "platform/SyntheticGait.h"

using namespace zv::motion;
using namespace std::chrono_literals;

namespace {

using MotionEngineTest = zv::motion::testing::MotionTest;

TEST_F(MotionEngineTest, SyntheticWalkerIsCountedWithinTwoPercent) {
    zv::data::ZVAccount account;
    account.profile().weightP = 60;
    account.profile().walkLengthP = 70;
    account.profile().runLengthP = 100;
    // The meters read the profile through the current account, which is cleared again before the
    // checks.
    zv::data::setZvCurrentAccount(&account);

    ZVPedometer pedometer(ZVBase::kActivityMode);
    ZVCalorie calorie(ZVBase::kActivityMode);
    calorie.setPedometerDelegete(&pedometer);
    zv::platform::SyntheticGait::Options options;
    options.cadence = 2.0;
    options.duration = 5 * 60;
    zv::platform::SyntheticGait gait(options);
    zv::platform::AccelerometerFeed feed(zv::platform::AccelerometerDevice::sharedAccelerometer(), gait);
    feed.start();
    calorie.setEnabled(true);
    pedometer.setEnabled(true);
    // One second beyond the 300-second gait, so every sample is delivered.
    loop.advanceBy(5min + 1s);
    zv::data::setZvCurrentAccount(nullptr);

    // 2 steps a second for 300 seconds is 600 steps; 12 is two percent of that.
    EXPECT_NEAR(pedometer.curDayStepCounts(), 600, 12);
    // The calorie meter classified the walk and handed its step length over.
    EXPECT_EQ(pedometer.curStepLength(), 70);
    // Distance is the step count times 7, one tenth of the 70 step length.
    EXPECT_EQ(pedometer.curDayDist(), pedometer.curDayStepCounts() * 7);
    EXPECT_GT(calorie.curDayCalorie(), 0);
}

}  // namespace

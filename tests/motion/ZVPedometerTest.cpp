/*
 * Tests the step detector. updateInterval counts ticks since the last candidate crossing,
 * updateWindow judges each crossing by that interval, and countSteps closes a sampling window and
 * looks for crossings on the axis with the largest peak-to-peak swing. Steps are credited only
 * once a rhythm is established, and each one adds distance in decimetres from the stride in
 * centimetres. crossingAfter drives the rhythm logic directly; other tests set StepCountState by
 * hand or feed the meter through the accelerometer and its timers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "motion/ZVPedometer.h"
#include "platform/NotificationCenter.h"
#include "MotionFixture.h"

using namespace zv::motion;
using namespace std::chrono_literals;

namespace {

class ZVPedometerTest : public zv::motion::testing::MotionTest {
protected:
    // One candidate crossing `ticks` ticks after the previous one.
    void crossingAfter(int ticks) {
        for (int i = 0; i < ticks; ++i) meter.updateInterval();
        meter.updateWindow();
    }

    ZVPedometer meter{ZVBase::kActivityMode};
};

struct RhythmCase {
    const char* name;
    std::vector<int> intervals;  // ticks before each crossing; the first follows construction
    int steps;
    int reReg;
    int templeSteps;
};

TEST_F(ZVPedometerTest, RhythmStateMachine) {
    // ReReg 2 is the initial state, 1 gathers candidates in templeSteps and 0 counts. Intervals of
    // 4 to 40 ticks are rhythmic, 3 or fewer are fast and 41 or more are a pause. The fourth
    // rhythmic candidate credits all four at once. In the last case the crossings at 41, 4, 40 and
    // 20 make four candidates again, crediting four more for 8.
    const RhythmCase cases[] = {
        {"three rhythmic crossings count nothing", {0, 10, 10}, 0, 1, 3},
        {"the fourth credits all four", {0, 10, 10, 10}, 4, 0, 0},
        {"then each rhythmic crossing adds one", {0, 10, 10, 10, 10, 40}, 6, 0, 0},
        {"one fast crossing while counting is forgiven", {0, 10, 10, 10, 3, 10}, 5, 0, 0},
        {"two fast crossings in a row restart", {0, 10, 10, 10, 3, 3}, 4, 1, 1},
        {"a fast crossing while regulating restarts", {0, 10, 2}, 0, 1, 1},
        {"a pause restarts and its first crossing is not counted", {0, 10, 10, 10, 41}, 4, 1, 1},
        {"rhythm resumes after a pause", {0, 10, 10, 10, 41, 4, 40, 20}, 8, 0, 0},
    };
    for (const RhythmCase& c : cases) {
        ZVPedometer m(ZVBase::kActivityMode);
        for (int ticks : c.intervals) {
            for (int i = 0; i < ticks; ++i) m.updateInterval();
            m.updateWindow();
        }
        EXPECT_EQ(m.curStepCounts(), c.steps) << c.name;
        EXPECT_EQ(m.curDayStepCounts(), c.steps) << c.name;
        EXPECT_EQ(m.sc().ReReg, c.reReg) << c.name;
        EXPECT_EQ(m.sc().templeSteps, c.templeSteps) << c.name;
    }
}

TEST_F(ZVPedometerTest, DistanceUsesTheStepLengthInDecimetres) {
    meter.setCurStepLength(70);
    for (int t : {0, 10, 10, 10}) crossingAfter(t);
    // 4 × 70 / 10 = 28 dm; the next step at 75 cm adds 75 / 10 = 7 after truncation, giving 35.
    EXPECT_EQ(meter.curDist(), 28);
    meter.setCurStepLength(75);
    crossingAfter(10);
    EXPECT_EQ(meter.curDist(), 35);
    EXPECT_EQ(meter.curDayDist(), 35);

    ZVPedometer noLength(ZVBase::kActivityMode);
    for (int t : {0, 10, 10, 10}) {
        for (int i = 0; i < t; ++i) noLength.updateInterval();
        noLength.updateWindow();
    }
    EXPECT_EQ(noLength.curStepCounts(), 4);
    // Without a stride, steps still count but distance stays 0.
    EXPECT_EQ(noLength.curDist(), 0);
}

TEST_F(ZVPedometerTest, ConfirmationCreditsTheProductBeforeDividing) {
    meter.setCurStepLength(75);
    for (int t : {0, 10, 10, 10}) crossingAfter(t);
    EXPECT_EQ(meter.curDist(), 30);  // 4 × 75 / 10, not 4 × 7
}

TEST_F(ZVPedometerTest, IntervalStopsAt255) {
    for (int i = 0; i < 1000; ++i) meter.updateInterval();
    // Interval stops at 255 however many ticks pass.
    EXPECT_EQ(meter.sc().Interval, 255);
}

TEST_F(ZVPedometerTest, WindowCloseSetsPrecisionByAmplitude) {
    struct {
        int vpp, precison, badFlag;
    } const cases[] = {{320, 10, 0}, {160, 5, 0}, {159, 5, 0}, {50, 5, 0}, {49, 3, 1}, {15, 3, 1}, {14, 2, 1}};
    for (auto c : cases) {
        StepCountState sc = meter.sc();
        sc.min = {400, 400, 400};
        sc.max = {400 + c.vpp, 400, 400};
        meter.setSc(sc);
        // With the counter at 23, this countSteps call closes the window and resets the counter to
        // 0.
        meter.setSampleCounter(23);
        meter.countSteps();
        EXPECT_EQ(meter.sampleCounter(), 0);
        EXPECT_EQ(meter.sc().vpp[0], c.vpp);
        EXPECT_EQ(meter.sc().dc[0], 400 + c.vpp / 2);
        EXPECT_EQ(meter.sc().precison[0], c.precison) << c.vpp;
        EXPECT_EQ(meter.sc().badFlag[0], c.badFlag) << c.vpp;
        EXPECT_EQ(meter.sc().max[0], 0);
        EXPECT_EQ(meter.sc().min[0], 1023);
    }
}

// A crossing of the threshold by the quantised signal of one axis, set up directly.
StepCountState crossingOnAxis(StepCountState sc, int axis) {
    sc.vpp = {100, 100, 100};
    sc.dc = {500, 500, 500};
    sc.badFlag = {0, 0, 0};
    sc.precison = {5, 5, 5};
    // newFixed at 520 and a sample at 480 below the dc of 500 make a downward crossing on the
    // chosen axis; the drop of 40 exceeds the precision of 5.
    sc.newFixed = {520, 520, 520};
    sc.valueSample = {520, 520, 520};
    sc.valueSample[axis] = 480;
    return sc;
}

TEST_F(ZVPedometerTest, OnlyTheActiveAxisIsTestedAndTiesGoToTheEarlierAxis) {
    struct {
        Axes vpp;
        int crossingAxis;
        bool candidate;
    } const cases[] = {
        {{100, 100, 100}, 0, true},   // tie: x
        {{100, 100, 100}, 1, false},  // tie: x, crossing on y ignored
        {{90, 100, 100}, 1, true},    // y beats z on a tie
        {{90, 100, 101}, 2, true},
        {{90, 100, 101}, 1, false},
    };
    for (auto c : cases) {
        ZVPedometer m(ZVBase::kActivityMode);
        StepCountState sc = crossingOnAxis(m.sc(), c.crossingAxis);
        sc.vpp = c.vpp;
        m.setSc(sc);
        m.countSteps();
        // A candidate moves ReReg from 2 to 1. Only the axis with the largest vpp is tested, and
        // on a tie the earlier axis.
        EXPECT_EQ(m.sc().ReReg == 1, c.candidate) << c.crossingAxis;
    }
}

TEST_F(ZVPedometerTest, FlaggedAxisAndHysteresisSuppressCandidates) {
    StepCountState sc = crossingOnAxis(meter.sc(), 0);
    // A badFlag on the active axis suppresses the crossing, so ReReg stays 2.
    sc.badFlag[0] = 1;
    meter.setSc(sc);
    meter.countSteps();
    EXPECT_EQ(meter.sc().ReReg, 2);

    // A downward move of exactly the precision is not taken, so there is no crossing.
    sc = crossingOnAxis(meter.sc(), 0);
    // newFixed stays at 502, above the dc of 500, so no crossing is seen.
    sc.newFixed[0] = 502;
    sc.valueSample[0] = 497;
    meter.setSc(sc);
    meter.countSteps();
    EXPECT_EQ(meter.sc().newFixed[0], 502);
    EXPECT_EQ(meter.sc().ReReg, 2);
}

TEST_F(ZVPedometerTest, TimersFollowEnabledAndNeverDouble) {
    meter.setEnabled(true);
    meter.setEnabled(true);
    EXPECT_EQ(loop.timerCount(), 3u);
    loop.advanceBy(500ms);
    // The interval timer ticks ten times in 500 ms; disabling resets Interval to 0 and ReReg to 2.
    EXPECT_EQ(meter.sc().Interval, 10);
    meter.setEnabled(false);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(meter.sc().Interval, 0);
    EXPECT_EQ(meter.sc().ReReg, 2);
}

TEST_F(ZVPedometerTest, SpeedIsTheLastSecondsDistanceInKmPerHour) {
    meter.setCurDist(14);
    meter.caculateInstanceSpeed();
    // 14 dm in the last second is 1.4 m/s, or 5.04 km/h; the second call finds no new distance and
    // gives 0.
    EXPECT_FLOAT_EQ(meter.instanceSpeed(), 14 * 3.6f / 10.0f);
    meter.caculateInstanceSpeed();
    EXPECT_FLOAT_EQ(meter.instanceSpeed(), 0.0f);
}

// A square wave on x: 0.5 g for five ticks, -0.5 g for five, so one downward
// crossing per half second.
void walk(zv::motion::testing::MotionTest& t, zv::platform::ManualRunLoop& loop, int halfSeconds) {
    (void)t;
    for (int tick = 0; tick < halfSeconds * 10; ++tick) {
        const double x = (tick % 10) < 5 ? 0.5 : -0.5;
        // x alternates ±0.5 g while z holds 1 g and y stays 0.
        zv::platform::AccelerometerDevice::sharedAccelerometer().deliver({x, 0.0, 1.0});
        loop.advanceBy(50ms);
    }
}

TEST_F(ZVPedometerTest, RhythmicSignalCountsOneStepPerCycleAndSleepModeCountsNone) {
    meter.setCurStepLength(70);
    meter.setEnabled(true);
    ZVPedometer sleeper(ZVBase::kSleepMode);
    sleeper.setEnabled(true);
    walk(*this, loop, 60);
    // The first window is wide and the rhythm needs four crossings: a few cycles are lost
    // at the start, never more.
    EXPECT_GE(meter.curStepCounts(), 55);
    EXPECT_LE(meter.curStepCounts(), 60);
    // With a 70 cm stride each step adds 7 dm.
    EXPECT_EQ(meter.curDist(), meter.curStepCounts() * 7);
    EXPECT_EQ(sleeper.curStepCounts(), 0);
}

TEST_F(ZVPedometerTest, DayResetClearsSlotAndDayCounters) {
    for (int t : {0, 10, 10, 10}) crossingAfter(t);
    zv::platform::NotificationCenter::defaultCenter().post(zv::platform::kSignificantTimeChangeNotification);
    EXPECT_EQ(meter.curStepCounts(), 0);
    EXPECT_EQ(meter.curDayStepCounts(), 0);
    EXPECT_EQ(meter.curDayDist(), 0);
    // A day reset also clears lastDist, which the speed calculation compares against.
    EXPECT_EQ(meter.lastDist(), 0);
}

}  // namespace

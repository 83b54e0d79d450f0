/*
 * Exercises the calorie meter on hand-built sample blocks. When a block's variance marks movement,
 * samples are gathered up to ZVFFT::kPoints and transformed, and the peak bin decides walking or
 * running, a cadence, a stride from the account profile and a share of calorie units. Still blocks
 * add a share from their variance instead. Units collect in cc().calsUnit, and while more than
 * 1000 are held, 1000 become one curCalorie and curDayCalorie count. The fixture sets the current
 * account before each test and clears it after; settle, stillBlock and analyse drive the meter
 * through setCc, setAvs and startCaculateCalorie without timers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "data/ZVAccount.h"
#include "motion/ZVCalorie.h"
#include "platform/NotificationCenter.h"
#include "MotionFixture.h"

using namespace zv::motion;

namespace {

using Samples = std::array<std::int16_t, ZVFFT::kPoints>;
using Four = std::array<std::int32_t, 4>;
constexpr Four kFlat{512, 512, 512, 512};

// Stands in for the step detector: records the moving states handed to it.
class DelegateMeter : public ZVBase {
public:
    DelegateMeter() : ZVBase(kActivityMode) {
        // Appends the meter's moveStatus each time that key changes, so a test sees the sequence
        // of moving states handed to the step detector.
        observation_ = observe("moveStatus", [this](std::string_view) { moveStatuses.push_back(moveStatus()); });
    }
    std::vector<std::int32_t> moveStatuses;

private:
    zv::platform::Subscription observation_;
};

// Each sample is 512 + amplitude × cos(2π·bin·n/64), rounded, so the tone's peak falls exactly on
// the given bin; 512 is the count for 0 g.
Samples tone(int bin, double amplitude) {
    Samples s{};
    for (int n = 0; n < ZVFFT::kPoints; ++n) {
        s[n] = static_cast<std::int16_t>(std::lround(512 + amplitude * std::cos(2 * std::numbers::pi * bin * n / 64)));
    }
    return s;
}

class ZVCalorieTest : public zv::motion::testing::MotionTest {
protected:
    ZVCalorieTest() { zv::data::setZvCurrentAccount(&account); }
    ~ZVCalorieTest() override { zv::data::setZvCurrentAccount(nullptr); }

    void setBody(std::int64_t weight, std::int64_t walk, std::int64_t run) {
        account.profile().weightP = weight;
        account.profile().walkLengthP = walk;
        account.profile().runLengthP = run;
    }

    // A phone that has lain flat long enough to fill the sample history.
    static void settle(ZVCalorie& meter) {
        CalorieState cc = meter.cc();
        cc.value0 = cc.value1 = cc.value2 = cc.value3 = cc._adresult = {512, 512, 512};
        meter.setCc(cc);
        meter.setAvs(AccelerateValue{{512, 512, 512}});
    }

    static void tick(ZVCalorie& meter, std::int32_t x, std::int32_t y, std::int32_t z) {
        meter.setAvs(AccelerateValue{{x, y, z}});
        meter.startCaculateCalorie();
    }

    static void stillBlock(ZVCalorie& meter, const Four& x, const Four& y = kFlat, const Four& z = kFlat) {
        for (int t = 0; t < 4; ++t) tick(meter, x[t], y[t], z[t]);
    }

    // Puts the meter one sample short of a full moving block on the x axis, then takes
    // the last sample, which analyses the block.
    static void analyse(ZVCalorie& meter, const Samples& x) {
        FFTData data;
        // All samples but the last are written straight into the transform buffer; the last
        // arrives through tick, which makes the meter analyse the full block.
        std::copy(x.begin(), x.end() - 1, data.Real.begin());
        meter.setFftData(data);
        CalorieState cc = meter.cc();
        // sampleFFT one short of kPoints, a variance set on x only and moveStatus 1 put the meter
        // in the moving state, so the final tick closes the block.
        cc.sampleFFT = ZVFFT::kPoints - 1;
        cc._variance = {5000, 0, 0};
        meter.setCc(cc);
        meter.setMoveStatus(1);
        tick(meter, x.back(), 512, 512);
    }

    zv::data::ZVAccount account;
};

TEST_F(ZVCalorieTest, WalkingBlockAtBinSixGivesTheWorkedExample) {
    account.currentDayCalorie = 5;
    setBody(60, 70, 100);
    ZVCalorie meter(ZVBase::kActivityMode);
    EXPECT_EQ(meter.curDayCalorie(), 5);

    analyse(meter, tone(6, 40));
    EXPECT_EQ(meter.cc().ind, 6);
    // At amplitude 40 the peak power stays at or under runWalkThrold, so the block counts as
    // walking and takes the walking stride of 70.
    EXPECT_LE(meter.cc().maxPower, meter.cc().runWalkThrold);
    EXPECT_EQ(meter.cc().walkRun, 0);
    EXPECT_EQ(meter.curStepLength(), 70);
    // 70 × 18 / 61 + 12 = 32 → 22; 60 × 22 = 1320 units.
    EXPECT_EQ(meter.curCalorie(), 1);
    // The 1320 units exceed 1000 once, leaving 320 in calsUnit, and the day total starts from the
    // account's currentDayCalorie of 5.
    EXPECT_EQ(meter.curDayCalorie(), 6);
    EXPECT_EQ(meter.cc().calsUnit, 320);
    // After the analysis the meter returns to the still state and sampleFFT restarts at 0 for the
    // next block.
    EXPECT_EQ(meter.moveStatus(), 0);
    EXPECT_EQ(meter.cc().sampleFFT, 0);
}

// With a weight of 1 kg the accumulator receives c itself.
TEST_F(ZVCalorieTest, CadenceCapsFloorsAndClampShapeTheBlockValue) {
    struct Case {
        const char* name;
        int bin;
        double amplitude;
        std::int64_t walk, run;
        std::int32_t walkRun, stepLength, c;
    };
    // The names give the cadence f for each bin. Walking f above 34 counts as 20; running f below
    // 15 is raised to 15, and running f above 50 counts as 30. A result under zero is held at 0,
    // as the running stride of 50 shows.
    const Case cases[] = {
        {"walk, no peak: f = 0", 0, 0, 70, 100, 0, 70, 2},
        {"walk bin 5: f = 15", 5, 40, 70, 100, 0, 70, 19},
        {"walk bin 11: f = 34 kept", 11, 40, 70, 100, 0, 70, 41},
        {"walk bin 12: f = 37 counts as 20", 12, 40, 70, 100, 0, 70, 24},
        {"run bin 3: f = 9 raised to 15", 3, 256, 70, 100, 1, 100, 26},
        {"run bin 3, short stride: below the clamp", 3, 256, 70, 50, 1, 50, 0},
        {"run bin 16: f = 50 kept, clamped at 200", 16, 256, 70, 100, 1, 100, 190},
        {"run bin 17: f = 53 counts as 30", 17, 256, 70, 100, 1, 100, 109},
        // Profile values from anywhere: held within 0 … 400 cm, never wrapped.
        {"walk, absurd stride", 5, 40, 1'000'000, 100, 0, 400, 100},
        {"walk, stride past 32 bits", 5, 40, (std::int64_t{1} << 32) + 70, 100, 0, 400, 100},
        {"walk, negative stride", 5, 40, -70, 100, 0, 0, 2},
        {"run, huge stride", 3, 256, 70, std::numeric_limits<std::int64_t>::max(), 1, 400, 190},
    };
    for (const Case& c : cases) {
        setBody(1, c.walk, c.run);
        ZVCalorie meter(ZVBase::kActivityMode);
        analyse(meter, tone(c.bin, c.amplitude));
        EXPECT_EQ(meter.cc().ind, c.bin) << c.name;
        EXPECT_EQ(meter.cc().walkRun, c.walkRun) << c.name;
        EXPECT_EQ(meter.curStepLength(), c.stepLength) << c.name;
        EXPECT_EQ(meter.cc().calsUnit, c.c) << c.name;
        // c stays under 1000 in every case, so no count is carried.
        EXPECT_EQ(meter.curCalorie(), 0) << c.name;
    }
}

// c = 190 on a remainder of 1000: beyond 167 kg this no longer fits 16 bits.
TEST_F(ZVCalorieTest, HeavyWeightsAccumulateExactly) {
    struct Case {
        std::int64_t weight;
        std::int32_t counts, remainder;
    };
    // Each case starts with c = 190 on a remainder of 1000. At 166 kg, 31540 + 1000 = 32540 gives
    // 32 counts and leaves 540; at 200 kg, 39000 gives 38 counts and leaves exactly 1000; at 650
    // kg, 124500 gives 124 counts and leaves 500. A million and 2^32 + 60 match 650, so weight is
    // held at 650 and not wrapped; zero and negative weights add nothing.
    const Case cases[] = {
        {0, 0, 1000}, {-5, 0, 1000}, {166, 32, 540}, {200, 38, 1000}, {650, 124, 500}, {1'000'000, 124, 500},
        {(std::int64_t{1} << 32) + 60, 124, 500},
    };
    for (const Case& c : cases) {
        setBody(c.weight, 70, 100);
        ZVCalorie meter(ZVBase::kActivityMode);
        CalorieState cc = meter.cc();
        cc.calsUnit = 1000;
        meter.setCc(cc);
        analyse(meter, tone(16, 256));
        EXPECT_EQ(meter.curCalorie(), c.counts) << c.weight;
        EXPECT_EQ(meter.curDayCalorie(), c.counts) << c.weight;
        EXPECT_EQ(meter.cc().calsUnit, c.remainder) << c.weight;
    }
}

// Weight 20 kg makes the still block's share 20 × k / 20 = k.
TEST_F(ZVCalorieTest, StillBlocksClassifyByVariance) {
    struct Case {
        const char* name;
        Four x, y;
        std::int32_t variance, moveStatus, calsUnit;
        Four seed;
    };
    // Still and moving divide between summed variances 1280 and 1281. curVariance is the sum over
    // the axes: in the y case, 33 on x plus 1281 on y. The moving block's four samples come from
    // the axis with the larger variance, and from x on a tie.
    const Case cases[] = {
        {"flat phone: jitter of 3 is ignored", {515, 509, 512, 514}, {510, 512, 514, 509}, 0, 0, 0, {}},
        {"a change of 4 counts", {516, 512, 516, 512}, kFlat, 4, 0, 0, {}},
        {"1280 is still, k = 13", {472, 476, 539, 551}, kFlat, 1280, 0, 13, {}},
        {"1281 moves, seeded oldest first", {472, 479, 541, 552}, kFlat, 1281, 1, 0, {472, 479, 541, 552}},
        {"dominant axis y", {512, 512, 499, 513}, {472, 479, 541, 552}, 1281 + 33, 1, 0, {472, 479, 541, 552}},
        {"tie goes to x", {472, 479, 541, 552}, {482, 489, 551, 562}, 2 * 1281, 1, 0, {472, 479, 541, 552}},
    };
    for (const Case& c : cases) {
        setBody(20, 70, 100);
        ZVCalorie meter(ZVBase::kActivityMode);
        settle(meter);
        stillBlock(meter, c.x, c.y);
        EXPECT_EQ(meter.cc().curVariance, c.variance) << c.name;
        EXPECT_EQ(meter.moveStatus(), c.moveStatus) << c.name;
        EXPECT_EQ(meter.cc().calsUnit, c.calsUnit) << c.name;
        // Every four-sample block resets _sample_count to 0, whatever it decides.
        EXPECT_EQ(meter.cc()._sample_count, 0) << c.name;
        if (c.moveStatus == 1) {
            // A moving block seeds the transform buffer with its own four samples, oldest first,
            // so sampleFFT is already 4.
            EXPECT_EQ(meter.cc().sampleFFT, 4) << c.name;
            for (int n = 0; n < 4; ++n) EXPECT_EQ(meter.fftData().Real[n], c.seed[n]) << c.name << " " << n;
        }
    }
}

TEST_F(ZVCalorieTest, SleepModeCountsFlipsAndNothingElse) {
    struct Case {
        Four x;
        std::int16_t flips;
    };
    // In sleep mode a block whose variance exceeds 32 counts one flip. Even a variance that would
    // start movement in activity mode leaves moveStatus at 0 and adds no units.
    const Case cases[] = {
        {{499, 512, 512, 512}, 0},  // variance 32
        {{512, 512, 499, 513}, 1},  // variance 33
        {{472, 479, 541, 552}, 1},  // variance 1281: still no moving state in sleep mode
    };
    for (const Case& c : cases) {
        setBody(60, 70, 100);
        ZVCalorie meter(ZVBase::kSleepMode);
        settle(meter);
        stillBlock(meter, c.x);
        EXPECT_EQ(meter.curFlipCounts(), c.flips);
        EXPECT_EQ(meter.curDayFilpCounts(), c.flips);
        EXPECT_EQ(meter.moveStatus(), 0);
        EXPECT_EQ(meter.cc().calsUnit, 0);
    }
}

TEST_F(ZVCalorieTest, CarryCountsOneAtATimeAboveOneThousand) {
    struct Case {
        std::int32_t before, counts, after;
    };
    // Each count removes 1000 and notifies curDayCalorie once. 2001 → 1001 → 1 gives two counts,
    // while 2000 → 1000 stops after one; a flat block at weight 60 adds no units of its own.
    const Case cases[] = {{1000, 0, 1000}, {1001, 1, 1}, {2000, 1, 1000}, {2001, 2, 1}};
    for (const Case& c : cases) {
        setBody(60, 70, 100);
        ZVCalorie meter(ZVBase::kActivityMode);
        settle(meter);
        CalorieState cc = meter.cc();
        cc.calsUnit = c.before;
        meter.setCc(cc);
        int notifications = 0;
        auto observation = meter.observe("curDayCalorie", [&](std::string_view) { ++notifications; });
        stillBlock(meter, kFlat);
        EXPECT_EQ(meter.curCalorie(), c.counts) << c.before;
        EXPECT_EQ(notifications, c.counts) << c.before;
        EXPECT_EQ(meter.cc().calsUnit, c.after) << c.before;
    }
}

TEST_F(ZVCalorieTest, DayChangeClearsCountersButKeepsTheRemainder) {
    ZVCalorie meter(ZVBase::kSleepMode);
    CalorieState cc = meter.cc();
    cc.calsUnit = 320;
    meter.setCc(cc);
    meter.setCurCalorie(7);
    meter.setCurDayCalorie(9);
    meter.setCurFlipCounts(3);
    meter.setCurDayFilpCounts(4);
    // A significant time change zeroes the slot and day counts of calories and flips but keeps the
    // remainder in calsUnit.
    zv::platform::NotificationCenter::defaultCenter().post(zv::platform::kSignificantTimeChangeNotification);
    EXPECT_EQ(meter.curCalorie(), 0);
    EXPECT_EQ(meter.curDayCalorie(), 0);
    EXPECT_EQ(meter.curFlipCounts(), 0);
    EXPECT_EQ(meter.curDayFilpCounts(), 0);
    EXPECT_EQ(meter.cc().calsUnit, 320);
}

TEST_F(ZVCalorieTest, WithoutAnAccountNothingAccrues) {
    // Cleared after the fixture set it, so the meter sees no account: the block is still classed
    // as running at amplitude 256, but stride and units stay 0.
    zv::data::setZvCurrentAccount(nullptr);
    ZVCalorie meter(ZVBase::kActivityMode);
    EXPECT_EQ(meter.curDayCalorie(), 0);
    analyse(meter, tone(6, 256));
    EXPECT_EQ(meter.cc().walkRun, 1);
    EXPECT_EQ(meter.curStepLength(), 0);
    EXPECT_EQ(meter.cc().calsUnit, 0);
}

// A run at bin 6 fed through the hub and the meter's own timer: four still ticks find the
// movement, sixty more complete the block, and the step detector hears of each state.
TEST_F(ZVCalorieTest, TimerDrivenRunReachesTheStepDetector) {
    setBody(60, 70, 100);
    DelegateMeter pedometer;
    ZVCalorie meter(ZVBase::kActivityMode);
    meter.setPedometerDelegete(&pedometer);
    meter.setEnabled(true);
    for (std::int16_t sample : tone(6, 256)) {
        // The +0.5 makes 512 + 256 × g, truncated, give back the sample exactly despite
        // floating-point error; 0.002 g on y and z truncates to 512.
        deliver((sample - 512 + 0.5) / 256.0, 0.002, 0.002);
        // Each advance of 50 lets the meter's timer take one sample, so the 64 ticks deliver the
        // whole tone.
        loop.advanceBy(zv::platform::Duration(50));
    }
    EXPECT_EQ(meter.cc().ind, 6);
    EXPECT_EQ(meter.cc().walkRun, 1);
    // The step detector hears state 1 when the still ticks find movement and 0 once the block is
    // analysed, and it also gets the running stride of 100.
    EXPECT_EQ(pedometer.moveStatuses, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(pedometer.curStepLength(), 100);
    // 100 × 18 / 18 − 47 = 53 → 43; 60 × 43 = 2580 units.
    EXPECT_EQ(meter.curDayCalorie(), 2);
    EXPECT_EQ(meter.cc().calsUnit, 580);
}

TEST_F(ZVCalorieTest, EnabledStartsAndStopsTheTimer) {
    ZVCalorie meter(ZVBase::kActivityMode);
    settle(meter);
    meter.setEnabled(true);
    meter.setEnabled(true);
    // A second enable adds no timer; disabling removes the one timer, and time passing afterwards
    // takes no samples.
    EXPECT_EQ(loop.timerCount(), 1u);
    EXPECT_TRUE(meter.calorieTimer());
    loop.advanceBy(zv::platform::Duration(50));
    EXPECT_EQ(meter.cc()._sample_count, 1);

    meter.setEnabled(false);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_FALSE(meter.calorieTimer());
    loop.advanceBy(zv::platform::Duration(500));
    EXPECT_EQ(meter.cc()._sample_count, 1);
}

}  // namespace

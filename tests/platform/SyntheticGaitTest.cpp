/*
 * Checks the SyntheticGait accelerometer generator. The same seed must give identical readings,
 * and dips on the vertical axis must match the requested cadence with that axis swinging most. A
 * generator with no duration must never end, and out-of-range options must be rejected with the
 * option named in the message. The helper play drains a generator into a vector, swing measures
 * one axis's peak-to-peak range, and dips counts steps with hysteresis.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/SyntheticGait.h"

using namespace zv::platform;
using Gait = SyntheticGait::Gait;

namespace {

// Reads until next returns empty, so with no duration set this would never return.
std::vector<Acceleration> play(SyntheticGait& gait) {
    std::vector<Acceleration> out;
    while (auto reading = gait.next()) out.push_back(*reading);
    return out;
}

// Peak-to-peak range of the axis chosen by member pointer. readings must not be empty, since both
// extremes are dereferenced.
double swing(const std::vector<Acceleration>& readings, double Acceleration::*component) {
    const auto less = [&](const Acceleration& a, const Acceleration& b) { return a.*component < b.*component; };
    const auto [low, high] = std::minmax_element(readings.begin(), readings.end(), less);
    return (*high).*component - (*low).*component;
}

// Dips of the vertical axis below gravity, with hysteresis so that noise near the
// crossing does not count twice: a dip needs a rise above +band before it.
int dips(const std::vector<Acceleration>& readings, double band) {
    int count = 0;
    bool risen = false;
    for (const auto& a : readings) {
        // With band 0.1, z going 1.2, 0.85, 0.88, 1.15, 0.8 counts two dips. The 0.88 cannot count
        // again until z has risen above 1.1.
        if (a.z > 1.0 + band) risen = true;
        if (risen && a.z < 1.0 - band) {
            ++count;
            risen = false;
        }
    }
    return count;
}

}  // namespace

TEST(SyntheticGait, IsDeterministicForASeed) {
    // Two generators with equal options must agree bit for bit, and a third with another seed must
    // differ on z at least once.
    const SyntheticGait::Options options{.duration = 10.0, .seed = 7};
    SyntheticGait first(options), second(options);
    SyntheticGait::Options reseeded = options;
    reseeded.seed = 8;
    SyntheticGait third(reseeded);
    const auto a = play(first), b = play(second), c = play(third);
    ASSERT_EQ(a.size(), 200u);  // 20 readings a second
    ASSERT_EQ(c.size(), a.size());
    bool seedMatters = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, b[i].z);
        seedMatters = seedMatters || a[i].z != c[i].z;
    }
    EXPECT_TRUE(seedMatters);
    EXPECT_FALSE(first.next()) << "an ended gait must stay ended";
}

TEST(SyntheticGait, StepsOnceADipAtTheRequestedCadence) {
    struct Case {
        Gait gait;
        double cadence;
    };
    const double seconds = 60.0;
    for (const Case c : {Case{Gait::Walking, 0.7}, Case{Gait::Walking, 1.8}, Case{Gait::Running, 2.8},
                         Case{Gait::Running, 4.5}}) {
        SCOPED_TRACE(c.cadence);
        SyntheticGait gait({.gait = c.gait, .cadence = c.cadence, .duration = seconds});
        const auto readings = play(gait);
        const double amplitude = SyntheticGait::defaultAmplitude(c.gait);
        // Over 60 s, a cadence of 1.8 steps a second should give 108 dips, give or take one. A
        // band of half the amplitude keeps noise near 1 g from adding dips.
        EXPECT_NEAR(dips(readings, amplitude / 2), c.cadence * seconds, 1.0);
        // The vertical axis must swing most, or a detector following the largest swing
        // would track the sway instead of the steps.
        EXPECT_GT(swing(readings, &Acceleration::z), 1.5 * swing(readings, &Acceleration::x));
        EXPECT_GT(swing(readings, &Acceleration::z), 1.5 * swing(readings, &Acceleration::y));
        EXPECT_NEAR(swing(readings, &Acceleration::z), 2 * amplitude, 0.15);  // noise widens it a little
    }
    EXPECT_GT(SyntheticGait::defaultAmplitude(Gait::Running), SyntheticGait::defaultAmplitude(Gait::Walking));
}

TEST(SyntheticGait, WithoutDurationNeverEnds) {
    // With noise off and no duration, 100,000 reads, which is 5,000 seconds at 20 a second, must
    // all return a reading.
    SyntheticGait gait({.noise = 0.0});
    for (int i = 0; i < 100'000; ++i) ASSERT_TRUE(gait.next());
}

TEST(SyntheticGait, RejectsAbsurdOptions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case breaks exactly one option, and the thrown message must name that option. NaN and
    // infinity appear next to plain out-of-range values.
    const std::vector<std::pair<SyntheticGait::Options, const char*>> cases = {
        {{.cadence = 0.0}, "cadence"},
        {{.cadence = -1.0}, "cadence"},
        {{.cadence = 5.01}, "cadence"},
        {{.cadence = nan}, "cadence"},
        {{.amplitude = 0.0}, "amplitude"},
        {{.amplitude = 2.5}, "amplitude"},
        {{.duration = 0.0}, "duration"},
        {{.duration = -3.0}, "duration"},
        {{.duration = inf}, "duration"},
        {{.noise = -0.1}, "noise"},
        {{.noise = nan}, "noise"},
    };
    for (const auto& [options, option] : cases) {
        try {
            SyntheticGait gait(options);
            ADD_FAILURE() << "accepted bad " << option;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(option));
        }
    }
    // The accepted edge: cadence 5.0 and amplitude 2.0 pass where 5.01 and 2.5 fail. A duration of
    // 0.05 s, one reading long, is also accepted.
    EXPECT_NO_THROW(SyntheticGait({.cadence = 5.0, .amplitude = 2.0, .duration = 0.05, .noise = 0.0}));
}

#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "platform/AccelerometerSource.h"

namespace zv::platform {

// A made-up but plausible walk or run for trying the motion engine without a handset: the
// handset lies with gravity on z, the vertical acceleration swings once per step, the
// forward (y) and sideways (x) axes sway less, and every axis carries Gaussian noise drawn
// from a seeded generator, so equal options always give equal readings.
class SyntheticGait : public AccelerometerSource {
public:
    enum class Gait { Walking, Running };

    struct Options {
        Gait gait = Gait::Walking;
        double cadence = 1.8;                  // steps per second, in (0, 5]
        std::optional<double> amplitude{};      // g, half the vertical swing; the gait's default if unset
        std::optional<double> duration{};       // seconds; unbounded if unset
        double noise = 0.02;                   // standard deviation in g
        std::uint32_t seed = 1;
    };

    static double defaultAmplitude(Gait gait);

    // Throws std::invalid_argument naming the offending option.
    explicit SyntheticGait(const Options& options);

    std::optional<Acceleration> next() override;

private:
    double cadence_;
    double amplitude_;
    double noise_;
    std::optional<long long> readings_;
    long long tick_ = 0;
    std::mt19937 random_;
    std::normal_distribution<double> gauss_;
};

}  // namespace zv::platform

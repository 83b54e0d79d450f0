/*
 * Declares the walk simulator's options and turns the values given into SyntheticGait options,
 * filling in the defaults.
 */
#include "GaitOptions.h"

namespace zv::tool {
namespace {

constexpr double kDefaultMinutes = 10.0;
constexpr double kWalkingCadence = 1.8;
constexpr double kRunningCadence = 2.8;

}  // namespace

std::vector<Option> gaitOptions() {
    return {
        {"minutes", "N", "how long to walk, 0.05 to 10080 minutes (default 10)"},
        {"cadence", "HZ", "steps per second, 0.1 to 5 (default 1.8 walking, 2.8 running)"},
        {"run", "", "run instead of walking"},
        {"seed", "N", "seed of the sensor noise, 0 to 4294967295 (default 1)"},
    };
}

platform::SyntheticGait::Options gaitFrom(const Arguments& a) {
    using Gait = platform::SyntheticGait::Gait;
    platform::SyntheticGait::Options options;
    options.gait = a.flag("run") ? Gait::Running : Gait::Walking;
    // The default cadence follows --run, so --run alone gives 2.8 Hz and no options give 1.8 Hz.
    options.cadence = a.number("cadence", 0.1, 5.0).value_or(options.gait == Gait::Running ? kRunningCadence
                                                                                           : kWalkingCadence);
    // The upper limit is one week in minutes, 10080. Minutes become seconds, so the default of 10
    // gives 600.
    options.duration = a.number("minutes", 0.05, 7 * 24 * 60).value_or(kDefaultMinutes) * 60.0;
    // The checked range is exactly that of uint32_t, so the cast keeps the value.
    options.seed = static_cast<std::uint32_t>(a.integer("seed", 0, 0xFFFFFFFF).value_or(1));
    return options;
}

}  // namespace zv::tool

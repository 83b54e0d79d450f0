#pragma once

#include <cstdint>
#include <vector>

#include "platform/AccelerometerSource.h"
#include "platform/Date.h"

namespace zv::tool {

// Body values the meters read from the profile.
struct MeterProfile {
    std::int64_t weightKg = 65;
    std::int64_t walkLengthCm = 70;
    std::int64_t runLengthCm = 100;
    std::int64_t mode = 0;
};

struct SlotCounters {
    double startSeconds = 0;
    double endSeconds = 0;
    std::int32_t steps = 0;
    std::int32_t distance = 0;  // dm
    std::int32_t calories = 0;  // 0.1 kcal
    std::int32_t flips = 0;
};

struct MotionResult {
    long long samples = 0;
    double seconds = 0;
    std::int32_t steps = 0;
    std::int32_t distance = 0;
    std::int32_t calories = 0;
    std::int32_t flips = 0;
    std::vector<SlotCounters> slots;
};

// Runs the sample hub and both meters on a manual run loop, as fast as the CPU allows,
// until the source ends. Every 600 s, and at the end, the slot counters are read and cleared.
MotionResult runMotion(platform::AccelerometerSource& source, const MeterProfile& profile);
// The same in real time, for a live sensor, until the source ends or the limit is reached.
MotionResult runMotionLive(platform::AccelerometerSource& source, const MeterProfile& profile,
                           platform::Duration limit);

}  // namespace zv::tool

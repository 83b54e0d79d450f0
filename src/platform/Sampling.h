#pragma once

#include "platform/Date.h"

namespace zv::platform {

// The accelerometer is read 20 times a second, and the meters work on that tick.
constexpr Duration kSampleInterval{50};
constexpr double kSampleSeconds = toSeconds(kSampleInterval);

// Sensors and recordings in m/s² are turned into g with this.
constexpr double kStandardGravity = 9.80665;

}  // namespace zv::platform

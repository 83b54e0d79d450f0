#pragma once

#include <optional>

#include "platform/Acceleration.h"

namespace zv::platform {

// Produces one reading per update interval (50 ms) until it runs out.
class AccelerometerSource {
public:
    virtual ~AccelerometerSource() = default;
    // The next reading, or nothing when the source has ended.
    virtual std::optional<Acceleration> next() = 0;
};

}  // namespace zv::platform

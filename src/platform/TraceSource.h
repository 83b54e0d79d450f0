#pragma once

#include <cstddef>

#include "platform/AccelerometerSource.h"
#include "platform/TraceFile.h"

namespace zv::platform {

// Plays a recorded trace at the accelerometer's 20 readings per second. Recordings come at
// their own, often irregular, rates, so the trace is resampled by time: tick k stands for
// first-sample time + k × 50 ms and yields the latest sample at or before it. The source ends
// after the last tick that is not later than the last sample.
class TraceSource : public AccelerometerSource {
public:
    explicit TraceSource(TraceFile trace);

    std::optional<Acceleration> next() override;

private:
    TraceFile trace_;
    long long tick_ = 0;
    std::size_t latest_ = 0;
};

}  // namespace zv::platform

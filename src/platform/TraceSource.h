#pragma once

#include <optional>

#include "platform/AccelerometerSource.h"
#include "platform/TraceFile.h"

namespace zv::platform {

// Plays a recorded trace at the accelerometer's 20 readings per second, reading the file as
// it goes. Recordings come at their own, often irregular, rates, so the trace is resampled by
// time: tick k stands for first-sample time + k × 50 ms and yields the latest sample at or
// before it; ticks across a pause in the recording repeat the sample before the pause. The
// source ends after the last tick that is not later than the last sample. A damaged line
// ends playing with its TraceError when playing reaches it.
class TraceSource : public AccelerometerSource {
public:
    explicit TraceSource(TraceFile trace);

    std::optional<Acceleration> next() override;
    // The trace's ground-truth step count, once the source has ended.
    std::optional<long long> groundTruthSteps() const { return trace_.groundTruthSteps(); }

private:
    TraceFile trace_;
    TraceFile::Sample latest_;
    std::optional<TraceFile::Sample> ahead_;  // the sample after latest_, read ahead
    double origin_;
    long long tick_ = 0;
};

}  // namespace zv::platform

#include "platform/TraceSource.h"

#include <utility>

#include "platform/Sampling.h"

namespace zv::platform {

namespace {

// Decimal times such as 0.15 have no exact binary form, so a sample written at a tick's
// time may land a hair after the computed tick; anything within a nanosecond is on the tick.
constexpr double kTolerance = 1e-9;

}  // namespace

TraceSource::TraceSource(TraceFile trace) : trace_(std::move(trace)) {}

std::optional<Acceleration> TraceSource::next() {
    const auto& samples = trace_.samples();
    const double origin = samples.front().seconds;
    // Each tick's time is computed afresh from its index so rounding does not accumulate.
    const double tickTime = static_cast<double>(tick_) * kSampleSeconds;
    if (samples.back().seconds - origin < tickTime - kTolerance) return std::nullopt;
    while (latest_ + 1 < samples.size() && samples[latest_ + 1].seconds - origin <= tickTime + kTolerance) ++latest_;
    ++tick_;
    return samples[latest_].acceleration;
}

}  // namespace zv::platform

#include "platform/TraceSource.h"

#include <utility>

#include "platform/Sampling.h"

namespace zv::platform {

namespace {

// Decimal times such as 0.15 have no exact binary form, so a sample written at a tick's
// time may land a hair after the computed tick; anything within a nanosecond is on the tick.
constexpr double kTolerance = 1e-9;

}  // namespace

TraceSource::TraceSource(TraceFile trace)
    : trace_(std::move(trace)), latest_(*trace_.next()), ahead_(trace_.next()), origin_(latest_.seconds) {}

std::optional<Acceleration> TraceSource::next() {
    // Each tick's time is computed afresh from its index so rounding does not accumulate.
    const double tickTime = static_cast<double>(tick_) * kSampleSeconds;
    while (ahead_ && ahead_->seconds - origin_ <= tickTime + kTolerance) {
        latest_ = *ahead_;
        ahead_ = trace_.next();
    }
    // With nothing read ahead, the latest sample is the last one.
    if (!ahead_ && latest_.seconds - origin_ < tickTime - kTolerance) return std::nullopt;
    ++tick_;
    return latest_.acceleration;
}

}  // namespace zv::platform

/*
 * Each tick pulls one reading from the source and delivers it; the first empty reading stops the
 * timer before onFinished runs, and the interval is read only at start.
 */
#include "platform/AccelerometerFeed.h"

namespace zv::platform {

AccelerometerFeed::AccelerometerFeed(AccelerometerDevice& device, AccelerometerSource& source,
                                     std::function<void()> onFinished)
    : device_(device), source_(source), onFinished_(std::move(onFinished)) {}

void AccelerometerFeed::start() {
    timer_ = RunLoop::main().scheduleTimer(device_.updateInterval(), true, [this] { tick(); });
}

void AccelerometerFeed::tick() {
    if (auto reading = source_.next()) {
        ++delivered_;
        device_.deliver(*reading);
        return;
    }
    timer_.invalidate();
    if (onFinished_) onFinished_();
}

}  // namespace zv::platform

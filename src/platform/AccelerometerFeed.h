#pragma once

#include <functional>

#include "platform/AccelerometerDevice.h"
#include "platform/AccelerometerSource.h"
#include "platform/RunLoop.h"

namespace zv::platform {

// Drives the device from a source: on every update interval of the main run loop it takes
// one reading from the source and delivers it. When the source ends the feed stops and
// calls onFinished.
class AccelerometerFeed {
public:
    AccelerometerFeed(AccelerometerDevice& device, AccelerometerSource& source,
                      std::function<void()> onFinished = {});

    void start();
    void stop() { timer_.invalidate(); }
    bool running() const { return static_cast<bool>(timer_); }
    long long delivered() const { return delivered_; }

private:
    void tick();

    AccelerometerDevice& device_;
    AccelerometerSource& source_;
    std::function<void()> onFinished_;
    Timer timer_;
    long long delivered_ = 0;
};

}  // namespace zv::platform

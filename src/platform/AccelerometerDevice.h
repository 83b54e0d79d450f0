#pragma once

#include "platform/Acceleration.h"
#include "platform/Date.h"

namespace zv::platform {

class AccelerometerDevice;

class AccelerometerDelegate {
public:
    virtual void accelerometerDidAccelerate(AccelerometerDevice& device, const Acceleration& acceleration) = 0;

protected:
    ~AccelerometerDelegate() = default;
};

// The handset's accelerometer as the app sees it: one receiver and an update interval.
// Whatever produces readings (a sensor, a trace, a generator) hands them to deliver()
// on the main thread, one per update interval.
class AccelerometerDevice {
public:
    static AccelerometerDevice& sharedAccelerometer();

    void setDelegate(AccelerometerDelegate* delegate) { delegate_ = delegate; }
    AccelerometerDelegate* delegate() const { return delegate_; }
    void setUpdateInterval(Duration interval) { updateInterval_ = interval; }
    Duration updateInterval() const { return updateInterval_; }

    void deliver(const Acceleration& acceleration) {
        if (delegate_) delegate_->accelerometerDidAccelerate(*this, acceleration);
    }

private:
    AccelerometerDelegate* delegate_ = nullptr;
    Duration updateInterval_{50};
};

}  // namespace zv::platform

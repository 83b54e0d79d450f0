/*
 * Fans samples from the single platform accelerometer out to each registered ZVBase meter. The
 * shared hub makes itself the device's delegate when it is constructed, sets the platform sampling
 * interval, and forwards each sample under a lock.
 */
#include "motion/Accelerometer.h"

#include <algorithm>

#include "motion/ZVBase.h"
#include "platform/Sampling.h"

namespace zv::motion {

Accelerometer& Accelerometer::sharedInstance() {
    static Accelerometer hub;  // thread-safe creation on first use
    return hub;
}

Accelerometer::Accelerometer() {
    auto& device = platform::AccelerometerDevice::sharedAccelerometer();
    device.setDelegate(this);
    device.setUpdateInterval(platform::kSampleInterval);
}

Accelerometer::~Accelerometer() {
    auto& device = platform::AccelerometerDevice::sharedAccelerometer();
    // The delegate is cleared only if it still points here, so one set elsewhere is kept.
    if (device.delegate() == this) device.setDelegate(nullptr);
}

void Accelerometer::addDelegate(ZVBase& meter) { delegates_.push_back(&meter); }

// Every entry for that meter is removed, so a meter added twice is dropped completely.
void Accelerometer::removeDelegate(ZVBase& meter) { std::erase(delegates_, &meter); }

void Accelerometer::accelerometerDidAccelerate(platform::AccelerometerDevice& device,
                                               const platform::Acceleration& acceleration) {
    std::lock_guard guard(lock_);
    for (ZVBase* meter : delegates_) meter->accelerometerDidAccelerate(device, acceleration);
}

}  // namespace zv::motion

#pragma once

#include <mutex>
#include <vector>

#include "platform/AccelerometerDevice.h"

namespace zv::motion {

class ZVBase;

// The process-wide sample hub: receives every platform sample and hands it, unchanged,
// to each registered meter in registration order. The hub does not own the meters; a
// meter leaves the hub when it is destroyed.
class Accelerometer final : public platform::AccelerometerDelegate {
public:
    static Accelerometer& sharedInstance();

    void addDelegate(ZVBase& meter);
    void removeDelegate(ZVBase& meter);
    const std::vector<ZVBase*>& delegates() const { return delegates_; }

    void accelerometerDidAccelerate(platform::AccelerometerDevice& device,
                                    const platform::Acceleration& acceleration) override;

    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

private:
    Accelerometer();
    // The device may outlive the hub at exit: it must not deliver to it then.
    ~Accelerometer();

    std::mutex lock_;
    std::vector<ZVBase*> delegates_;
};

}  // namespace zv::motion

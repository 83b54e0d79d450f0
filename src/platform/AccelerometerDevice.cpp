/*
 * A function-local static makes one device, built on first call.
 */
#include "platform/AccelerometerDevice.h"

namespace zv::platform {

AccelerometerDevice& AccelerometerDevice::sharedAccelerometer() {
    static AccelerometerDevice device;
    return device;
}

}  // namespace zv::platform

#pragma once

#include <gtest/gtest.h>

#include "platform/AccelerometerDevice.h"
#include "platform/ManualRunLoop.h"

namespace zv::motion::testing {

// A manual main run loop for meter tests, starting at a fixed instant.
class MotionTest : public ::testing::Test {
protected:
    static constexpr platform::Date kStart = platform::Date(platform::Duration(1'300'000'000'000));

    void deliver(double x, double y, double z) {
        platform::AccelerometerDevice::sharedAccelerometer().deliver(platform::Acceleration{x, y, z});
    }

    platform::ManualRunLoop loop{kStart};
    platform::ScopedMainRunLoop installed{loop};
};

}  // namespace zv::motion::testing

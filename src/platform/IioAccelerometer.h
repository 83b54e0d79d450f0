#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/AccelerometerSource.h"

namespace zv::platform {

// The handset's own accelerometer through the Linux IIO sysfs interface. The first
// "iio:device*" under the root with x, y and z raw values and a scale for each is used;
// every next() reads the three values afresh, (raw + offset) × scale in m/s², and returns
// them in g. The root is a parameter so that a fake tree can stand in for sysfs.
class IioAccelerometer : public AccelerometerSource {
public:
    // Throws std::runtime_error when no usable device is found or its scale cannot be read.
    explicit IioAccelerometer(const std::filesystem::path& root = "/sys/bus/iio/devices");

    // After a read fails the source has ended for good; failure() says why.
    std::optional<Acceleration> next() override;

    const std::filesystem::path& device() const { return device_; }
    const std::optional<std::string>& failure() const { return failure_; }

private:
    struct Axis {
        std::filesystem::path raw;
        double scale = 0.0;   // m/s² per count
        double offset = 0.0;  // counts, added before scaling
    };

    std::filesystem::path device_;
    std::array<Axis, 3> axes_;
    std::optional<std::string> failure_;
};

}  // namespace zv::platform

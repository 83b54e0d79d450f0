#pragma once

namespace zv::platform {

// One accelerometer reading, in units of g.
struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

}  // namespace zv::platform

#pragma once

#include <chrono>

namespace zv::platform {

// Instants are kept to the millisecond: record keys carry milliseconds, and the
// manual run loop advances in whole 50 ms ticks, so nothing finer is ever observed.
using Duration = std::chrono::milliseconds;
using Date = std::chrono::sys_time<Duration>;

constexpr double toSeconds(Duration d) { return static_cast<double>(d.count()) / 1000.0; }

}  // namespace zv::platform

#pragma once

#include <cstdint>

#include "Database.h"

namespace zv::service {

// Monday 00:00 of the local week that holds `nowMs`, in Unix milliseconds.
std::int64_t weekStartMs(std::int64_t nowMs);

// Percent (0 to 100) of the member's weekly goal reached by this week's uploads up to now,
// leaving out those of the member's current device: the handset adds this on top of its own
// progress, which already holds everything it recorded.
std::int64_t weeklyFinish(Database& db, std::int64_t memberId, std::int64_t nowMs);

}  // namespace zv::service

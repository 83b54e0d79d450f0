#pragma once

#include <cstdint>

#include "platform/Date.h"

namespace zv::payload {

// One ten-minute activity record as the upload payload carries it.
struct ActivityRecord {
    platform::Date caseDate;
    std::int32_t steps = 0;
    std::int32_t calorie = 0;   // 0.1 kcal
    std::int32_t distance = 0;  // decimetres
    friend bool operator==(const ActivityRecord&, const ActivityRecord&) = default;
};

}  // namespace zv::payload

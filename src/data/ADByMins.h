#pragma once

#include <cstdint>
#include <string_view>

#include "data/Value.h"

namespace zv::data {

// One closed ten-minute slot of the step and calorie meters.
class ADByMins {
public:
    ADByMins();  // caseDate now, counters 0

    Date caseDate;                      // when the slot was closed and saved
    std::int32_t aMinsStepsCounts = 0;  // steps
    std::int32_t aMinsCalorie = 0;      // 0.1 kcal
    std::int32_t aMinsDistance = 0;     // decimetres

    // Every field by name; no field is ever nothing.
    ValueDictionary properties_aps() const;
    // Sets a field by name. Nothing resets it to its default; unknown names are ignored
    // and reported by the return value.
    bool setValue(std::string_view name, const Value& value);
};

}  // namespace zv::data

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zv::data {

// What a goal type (0 calories, 1 steps, 2 distance) means: its default weekly goal, its
// localized name and unit, and a goal as a plain number.
class ProfileUtil {
public:
    static std::optional<std::int64_t> getWeekGoal(std::optional<std::int64_t> goalType);
    static std::string getWeekGoalKind(std::optional<std::int64_t> goalType);
    static std::string getWeekGoalUnit(std::optional<std::int64_t> goalType);
    static float convertWeekGoal(std::int64_t goal, std::optional<std::int64_t> goalType);
};

}  // namespace zv::data

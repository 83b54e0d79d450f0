/*
 * Maps a goal type to one row of a three-entry table that holds a default weekly goal and the
 * string-table keys of its name and unit. A missing type, or one outside 0 to 2, gives no goal, an
 * empty string or 0.
 */
#include "data/ProfileUtil.h"

#include <array>

#include "platform/StringTable.h"

namespace zv::data {
namespace {

struct GoalKind {
    std::int64_t weekGoal;
    const char* kindKey;
    const char* unitKey;
};

constexpr std::array<GoalKind, 3> kKinds{{
    {3500, "TEXT_WEEK_TARGET_CALORE_TYPE", "TEXT_WEEK_TARGET_CALORE_UNIT"},
    {70000, "TEXT_WEEK_TARGET_STEP_TYPE", "TEXT_WEEK_TARGET_STEP_UNIT"},
    {35, "TEXT_WEEK_TARGET_DISTANCE_TYPE", "TEXT_WEEK_TARGET_DISTANCE_UNIT"},
}};

const GoalKind* kindOf(std::optional<std::int64_t> goalType) {
    // For example, 3 or -1 gives null, so callers get their empty results.
    if (!goalType || *goalType < 0 || *goalType >= static_cast<std::int64_t>(kKinds.size())) return nullptr;
    return &kKinds[static_cast<std::size_t>(*goalType)];
}

}  // namespace

std::optional<std::int64_t> ProfileUtil::getWeekGoal(std::optional<std::int64_t> goalType) {
    if (const GoalKind* kind = kindOf(goalType)) return kind->weekGoal;
    return std::nullopt;
}

std::string ProfileUtil::getWeekGoalKind(std::optional<std::int64_t> goalType) {
    const GoalKind* kind = kindOf(goalType);
    // The localized name comes from the string table under the row's key.
    return kind ? platform::StringTable::localizedString(kind->kindKey) : std::string();
}

std::string ProfileUtil::getWeekGoalUnit(std::optional<std::int64_t> goalType) {
    const GoalKind* kind = kindOf(goalType);
    return kind ? platform::StringTable::localizedString(kind->unitKey) : std::string();
}

float ProfileUtil::convertWeekGoal(std::int64_t goal, std::optional<std::int64_t> goalType) {
    // A known type returns the goal unchanged: (70000, 1) gives 70000.0f, while (70000, 5) gives
    // 0.
    return kindOf(goalType) ? static_cast<float>(goal) : 0.0f;
}

}  // namespace zv::data

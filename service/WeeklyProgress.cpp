/*
 * Computes a member's weekly goal progress: weekStartMs finds local Monday midnight, and
 * weeklyFinish sums this week's activity slots, counted in minutes, for the member's goal type.
 */
#include "WeeklyProgress.h"

#include <algorithm>

#include "platform/LocalTime.h"

namespace zv::service {
namespace {

constexpr std::int64_t kMsPerMinute = 60 * 1000;
constexpr std::int64_t kCaloriesPerKcal = 10;  // activity keeps 0.1 kcal

enum GoalType { kCalories = 0, kSteps = 1, kDistance = 2 };

}  // namespace

std::int64_t weekStartMs(std::int64_t nowMs) {
    const platform::LocalFields today = platform::breakDown(platform::Date(platform::Duration(nowMs)));
    // Sunday (1) gives 6 days back; Monday (2) gives 0.
    const int daysSinceMonday = (today.weekday + 5) % 7;  // weekday 1 is Sunday
    // Day 0 and below fall back into the month before, as mktime does.
    return platform::composeLocal(today.year, today.month, today.day - daysSinceMonday).time_since_epoch().count();
}

std::int64_t weeklyFinish(Database& db, std::int64_t memberId, std::int64_t nowMs) {
    // Both slot bounds are inclusive. With no matching activity the LEFT JOIN still gives one row
    // of zeros, and there is no row only when the member is missing.
    const auto rows = db.query(
        "SELECT m.goal_type, m.week_goal, COALESCE(SUM(a.steps), 0), COALESCE(SUM(a.calories), 0), "
        "COALESCE(SUM(a.distance), 0) FROM members m LEFT JOIN activity a ON a.member_id = m.id "
        "AND a.slot_minute >= ? AND a.slot_minute <= ? AND a.device_id <> m.current_device "
        "WHERE m.id = ? GROUP BY m.goal_type, m.week_goal",
        {weekStartMs(nowMs) / kMsPerMinute, nowMs / kMsPerMinute, memberId});
    if (rows.empty()) return 0;
    const std::int64_t goal = asInt(rows[0][1]);
    if (goal <= 0) return 0;
    std::int64_t done = 0;
    switch (asInt(rows[0][0])) {
    case kCalories: done = asInt(rows[0][3]) / kCaloriesPerKcal; break;
    case kSteps: done = asInt(rows[0][2]); break;
    case kDistance: done = asInt(rows[0][4]); break;
    }
    // Goal 5000 steps with 7500 done gives 150, capped at 100. An unknown goal type counts as 0
    // done.
    return std::min<std::int64_t>(100, done * 100 / goal);
}

}  // namespace zv::service

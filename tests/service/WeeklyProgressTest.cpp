/*
 * Checks that weekStartMs maps a local time, in milliseconds, to local midnight of the Monday that
 * opens its week, including a late Sunday and a year boundary.
 */
#include <gtest/gtest.h>

#include "WeeklyProgress.h"
#include "platform/LocalTime.h"

namespace {

using zv::platform::composeLocal;

// Milliseconds since the epoch, the unit weekStartMs takes and returns.
std::int64_t ms(zv::platform::Date date) { return date.time_since_epoch().count(); }

TEST(WeeklyProgress, TheWeekStartsOnMondayAtLocalMidnight) {
    // 2026-03-02 is a Monday; 2026-03-01 a Sunday, which still belongs to the week before.
    const std::pair<zv::platform::Date, zv::platform::Date> cases[] = {
        {composeLocal(2026, 3, 2), composeLocal(2026, 3, 2)},
        {composeLocal(2026, 3, 2, 0, 0, 1), composeLocal(2026, 3, 2)},
        {composeLocal(2026, 3, 1, 23, 59, 59), composeLocal(2026, 2, 23)},
        {composeLocal(2026, 3, 4, 12), composeLocal(2026, 3, 2)},
        {composeLocal(2027, 1, 1, 8), composeLocal(2026, 12, 28)},  // across the year
    };
    for (const auto& [now, monday] : cases) {
        EXPECT_EQ(zv::service::weekStartMs(ms(now)), ms(monday)) << zv::platform::formatDate(now, "yyyy-MM-dd HH:mm:ss");
    }
}

}  // namespace

/*
 * Checks ProfileUtil's week-goal helpers over goal types 0 to 2, an unknown 3, a negative type and
 * an absent one. Only the known types give a goal, a localized kind text and a conversion that
 * keeps the value; the others give empty text and zero.
 */
#include <gtest/gtest.h>

#include "data/ProfileUtil.h"
#include "platform/StringTable.h"

using zv::data::ProfileUtil;
using zv::platform::StringTable;

TEST(ProfileUtil, GoalTypesAndTheirTexts) {
    struct {
        std::optional<std::int64_t> type;
        std::optional<std::int64_t> weekGoal;
        std::string kindKey;
        float converted;
    } const cases[] = {
        {0, 3500, "TEXT_WEEK_TARGET_CALORE_TYPE", 123.0f},
        {1, 70000, "TEXT_WEEK_TARGET_STEP_TYPE", 123.0f},
        {2, 35, "TEXT_WEEK_TARGET_DISTANCE_TYPE", 123.0f},
        {3, std::nullopt, "", 0.0f},
        {-1, std::nullopt, "", 0.0f},
        {std::nullopt, std::nullopt, "", 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileUtil::getWeekGoal(c.type), c.weekGoal);
        // An empty key stands for an empty expected text, so unknown types are never looked up in
        // the string table.
        const std::string expected = c.kindKey.empty() ? "" : StringTable::localizedString(c.kindKey);
        EXPECT_EQ(ProfileUtil::getWeekGoalKind(c.type), expected);
        // For the three known types, 123 converts to 123.0, so the value passes through unchanged;
        // the other types give 0.
        EXPECT_EQ(ProfileUtil::convertWeekGoal(123, c.type), c.converted);
    }
    EXPECT_EQ(ProfileUtil::getWeekGoalUnit(3), "");
    EXPECT_NE(ProfileUtil::getWeekGoalUnit(2), "");
    // The shipped table has the wording: the key itself would mean it was not found.
    EXPECT_NE(ProfileUtil::getWeekGoalKind(1), "TEXT_WEEK_TARGET_STEP_TYPE");
}

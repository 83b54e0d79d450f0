/*
 * Checks ZVProfile's in-memory defaults, its derived goal, energy and age values, and assignment
 * by field name, installing a manual run loop where a test needs a fixed clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/ZVProfile.h"
#include "platform/LocalTime.h"
#include "platform/ManualRunLoop.h"

using namespace zv::data;
using zv::platform::Date;


TEST(ZVProfile, NewProfileHasDefaultsAndAllTwentyNineFields) {
    zv::platform::ManualRunLoop loop(zv::platform::composeLocal(2011, 5, 7));
    zv::platform::ScopedMainRunLoop main(loop);
    ZVProfile p;
    EXPECT_TRUE(p.email.empty());
    EXPECT_EQ(p.goal_type, 0);
    EXPECT_EQ(p.weekGoalP, 0);
    EXPECT_EQ(p.dayGoalP(), 0);
    // The upload date defaults to the main run loop's current time.
    EXPECT_EQ(p.sport_upload_date, loop.now());
    const auto fields = p.properties_aps();
    EXPECT_EQ(fields.size(), 29u);
    for (const auto& [name, value] : fields) EXPECT_FALSE(value.isNothing()) << name;
}

TEST(ZVProfile, DayGoalIsTheWeekGoalOverSevenTruncated) {
    ZVProfile p;
    // Integer division by seven, so 6 / 7 truncates to 0.
    for (auto [week, day] : {std::pair{70000, 10000}, {3500, 500}, {35, 5}, {6, 0}}) {
        p.weekGoalP = week;
        EXPECT_EQ(p.dayGoalP(), day);
    }
}

TEST(ZVProfile, BasalEnergyAndAge) {
    zv::platform::ManualRunLoop loop(zv::platform::composeLocal(2011, 1, 1, 0, 30));
    zv::platform::ScopedMainRunLoop main(loop);
    ZVProfile p;
    p.birthdayP = "1981-12-31";
    // The expected 30 is the difference of the calendar years, 2011 − 1981.
    EXPECT_EQ(p.ageNumber(), 30);
    p.sexP = "男";
    p.weightP = 70;
    p.heightP = 175;
    EXPECT_FLOAT_EQ(p.calculationDayKcal(), 1696.5f);
    p.sexP = "女";
    p.weightP = 60;
    p.heightP = 165;
    EXPECT_FLOAT_EQ(p.calculationDayKcal(), 1392.25f);
    p.birthdayP = "not a date";
    // An unparseable birthday gives age 0.
    EXPECT_EQ(p.ageNumber(), 0);
}

TEST(ZVProfile, SetValueByNameConvertsAndRejectsUnknownNames) {
    ZVProfile p;
    // A text value converts into the numeric field, and an unknown name returns false.
    EXPECT_TRUE(p.setValue("weightP", Value("65")));
    EXPECT_EQ(p.weightP, 65);
    EXPECT_TRUE(p.setValue("nickNameP", Value("Lin")));
    EXPECT_EQ(p.nickNameP, "Lin");
    EXPECT_TRUE(p.setValue("weekly_finish", Value(12.5)));
    EXPECT_DOUBLE_EQ(p.weekly_finish, 12.5);
    EXPECT_FALSE(p.setValue("shoeSize", Value(44)));
}

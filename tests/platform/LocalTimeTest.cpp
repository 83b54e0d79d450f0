/*
 * Tests the local-time helpers against real zone rules, setting TZ through ScopedEnv for each
 * case. They cover formatting and parsing with milliseconds, calendar validity, local day bounds,
 * and the next local midnight across daylight-saving changes and skipped days. They also cover
 * MidnightNotifier, which posts a significant-time-change notification at each local midnight as a
 * manual run loop advances.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "common/ScopedEnv.h"
#include "platform/LocalTime.h"
#include "platform/ManualRunLoop.h"
#include "platform/MidnightNotifier.h"
#include "platform/NotificationCenter.h"

#include <vector>

using namespace zv::platform;

using zv::testing::ScopedEnv;

TEST(LocalTime, FormatAndParseRoundTripWithMilliseconds) {
    ScopedEnv zone("TZ", "Asia/Shanghai");
    const Date d = composeLocal(2011, 5, 7, 9, 30, 5, 123);
    EXPECT_EQ(formatDate(d, "yyyy-MM-dd HH:mm:ss.SSS"), "2011-05-07 09:30:05.123");
    // The third argument formats in UTC: 09:30 in Shanghai is 01:30 UTC, eight hours earlier.
    EXPECT_EQ(formatDate(d, "yyyy-MM-dd HH:mm:ss", true), "2011-05-07 01:30:05");
    EXPECT_EQ(parseDate("2011-05-07 09:30:05.123", "yyyy-MM-dd HH:mm:ss.SSS"), d);
    const LocalFields f = breakDown(d);
    EXPECT_EQ(f.weekday, 7);  // a Saturday
}

TEST(LocalTime, ParseRejectsMalformedAndImpossibleDates) {
    ScopedEnv zone("TZ", "UTC");
    // Fields must have their full width, nothing may follow the pattern, and 30 February fails
    // even in the leap year 2012.
    for (const char* bad : {"2011-5-07", "2011-05-07x", "2011-02-30", "2011-13-01", "2012-02-30", "", "abcd-ef-gh"}) {
        EXPECT_FALSE(parseDate(bad, "yyyy-MM-dd").has_value()) << bad;
    }
    EXPECT_TRUE(parseDate("2012-02-29", "yyyy-MM-dd").has_value());
}

TEST(LocalTime, CalendarTimesHaveTheirMonthsTrueLengths) {
    const struct {
        int year, month, day, hour, minute, second;
        bool valid;
    } cases[] = {
        {2012, 2, 29, 0, 0, 0, true},    {2011, 2, 29, 0, 0, 0, false},   {2000, 2, 29, 0, 0, 0, true},
        {2100, 2, 29, 0, 0, 0, false},   {2011, 4, 31, 0, 0, 0, false},   {2011, 12, 31, 23, 59, 59, true},
        {2011, 0, 1, 0, 0, 0, false},    {2011, 13, 1, 0, 0, 0, false},   {2011, 1, 0, 0, 0, 0, false},
        {2011, 1, 1, 24, 0, 0, false},   {2011, 1, 1, 0, 60, 0, false},   {2011, 1, 1, 0, 0, 60, false},
        {2011, 1, 1, -1, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isCalendarTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.valid)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(LocalTime, DayBoundsFollowTheLocalClockOnADaylightSavingDay) {
    ScopedEnv zone("TZ", "Europe/Berlin");
    const Date ordinary = composeLocal(2011, 5, 7, 15, 0);
    // The end of a day is its last whole second, so an ordinary day spans 86399 s and the day the
    // clocks skip an hour spans 3600 s less.
    EXPECT_EQ(endOfLocalDay(ordinary) - startOfLocalDay(ordinary), std::chrono::seconds(86399));
    const Date springForward = composeLocal(2011, 3, 27, 15, 0);
    EXPECT_EQ(endOfLocalDay(springForward) - startOfLocalDay(springForward), std::chrono::seconds(86399 - 3600));
    EXPECT_EQ(formatDate(startOfLocalDay(springForward), "yyyy-MM-dd HH:mm:ss"), "2011-03-27 00:00:00");
}

TEST(LocalTime, InstantsBeforeTheEpochBreakDownCorrectly) {
    ScopedEnv zone("TZ", "UTC");
    // One millisecond before the epoch must fall on 31 December 1969, not be rounded toward zero
    // into 1970.
    const Date d = Date(Duration(-1));
    EXPECT_EQ(formatDate(d, "yyyy-MM-dd HH:mm:ss.SSS"), "1969-12-31 23:59:59.999");
}

TEST(LocalTime, NextLocalMidnightIsTheFirstInstantOfTheNextLocalDay) {
    const struct {
        const char* zone;
        int from[5];  // local year, month, day, hour, minute
        const char* expected;
    } cases[] = {
        {"Asia/Shanghai", {2011, 5, 7, 9, 30}, "2011-05-08 00:00:00"},
        {"Asia/Shanghai", {2011, 5, 7, 0, 0}, "2011-05-08 00:00:00"},  // strictly after a midnight
        {"Asia/Shanghai", {2011, 12, 31, 23, 59}, "2012-01-01 00:00:00"},
        {"Asia/Shanghai", {2012, 2, 28, 12, 0}, "2012-02-29 00:00:00"},
        {"Europe/Berlin", {2011, 3, 26, 22, 0}, "2011-03-27 00:00:00"},  // a 23-hour day follows
        {"Europe/Berlin", {2011, 10, 30, 12, 0}, "2011-10-31 00:00:00"},
        // Clocks went from 23:59:59 straight to 01:00 on 4 November 2018.
        {"America/Sao_Paulo", {2018, 11, 3, 23, 30}, "2018-11-04 01:00:00"},
        // Samoa skipped 30 December 2011 altogether.
        {"Pacific/Apia", {2011, 12, 29, 20, 0}, "2011-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        ScopedEnv zone("TZ", c.zone);
        const Date from = composeLocal(c.from[0], c.from[1], c.from[2], c.from[3], c.from[4]);
        // When the next day has no 00:00 in this zone, the result is the first instant that
        // exists, such as 01:00, or the start of the day after a skipped date.
        const Date next = nextLocalMidnight(from);
        EXPECT_EQ(formatDate(next, "yyyy-MM-dd HH:mm:ss"), c.expected) << c.zone;
        // The result is strictly later even when from is itself a midnight.
        EXPECT_GT(next, from) << c.zone;
    }
}

TEST(LocalTime, MidnightNotifierPostsAtEveryLocalMidnight) {
    ScopedEnv zone("TZ", "Europe/Berlin");
    ManualRunLoop loop(composeLocal(2011, 3, 26, 22, 0));  // the night before clocks go forward
    ScopedMainRunLoop installed(loop);
    NotificationCenter center;
    std::vector<std::string> posted;
    auto sub = center.addObserver(kSignificantTimeChangeNotification,
                                  [&] { posted.push_back(formatDate(loop.now(), "yyyy-MM-dd HH:mm:ss")); });
    MidnightNotifier notifier(center);
    // From 22:00 on 26 March, 48 hours reach 23:00 on the 28th because 27 March lasted 23 hours;
    // two midnights are crossed.
    loop.advanceBy(std::chrono::hours(48));  // 23:00 on the 28th: one hour was skipped
    EXPECT_EQ(posted, (std::vector<std::string>{"2011-03-27 00:00:00", "2011-03-28 00:00:00"}));
}

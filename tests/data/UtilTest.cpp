/*
 * Tests the Util helpers. They cover duration text, weekday and day bounds from the local clock,
 * and now-based helpers that read the installed main run loop's clock. They also cover date
 * decomposition into six bytes with a log line, Base64 encoding, the reference-counted network
 * indicator, and document paths derived from environment variables. The tests that depend on time
 * zones use the UtilTest fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ScopedEnv.h"
#include "data/Util.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/ManualRunLoop.h"

using namespace zv::data;
using zv::platform::composeLocal;
using zv::platform::formatDate;

namespace {

// Every test runs in a zone with daylight saving, so a stray UTC assumption shows.
class UtilTest : public ::testing::Test {
protected:
    // A fixture member, so the zone is in place before each test body runs.
    zv::testing::ScopedEnv zone_{"TZ", "Europe/Berlin"};
};

}  // namespace

TEST(UtilTimeLine, DurationTexts) {
    const std::pair<int, const char*> cases[] = {
        {0, "0:00"},       {59, "0:59"},        {65, "1:05"},         {600, "10:00"},
        {605, "10:05"},    {3599, "59:59"},     {3600, "1:00:00"},    {3605, "1:00:05"},
        {36000, "10:00:00"}, {359999, "99:59:59"}, {-5, "0:00"},      {INT32_MIN, "0:00"},
    };
    // Under an hour the text is m:ss with unpadded minutes, and from an hour on it is h:mm:ss; for
    // example, 3605 splits into 1 h, 0 min and 5 s, giving 1:00:05. Negative input, including
    // INT32_MIN, gives 0:00.
    for (auto [seconds, text] : cases) EXPECT_EQ(Util::intervalToTimeLine(seconds), text) << seconds;
}

TEST_F(UtilTest, WeekDayRunsFromSundayToSaturday) {
    // 2011-05-08 was a Sunday; just after local midnight the UTC date is still the day before.
    for (int day = 8; day <= 14; ++day) {
        // Each pass installs a loop whose clock reads 00:30 local on that day, so weekDay must
        // take the main loop clock in local time: Sunday the 8th gives 1 and Saturday the 14th
        // gives 7.
        zv::platform::ManualRunLoop loop(composeLocal(2011, 5, day, 0, 30));
        zv::platform::ScopedMainRunLoop main(loop);
        EXPECT_EQ(Util::weekDay(), day - 7) << "2011-05-" << day;
    }
}

TEST_F(UtilTest, DayBoundsFollowTheLocalClock) {
    struct Case {
        int month, day;
        std::chrono::seconds span;
    };
    // A normal day spans 86399 s from 00:00:00 to 23:59:59. In this zone 27 March lost an hour and
    // 30 October gained one, so the span shrinks or grows by 3600 s; only local calendar
    // arithmetic gets that right.
    for (const Case& c : {Case{5, 7, std::chrono::seconds(86399)}, Case{3, 27, std::chrono::seconds(86399 - 3600)},
                          Case{10, 30, std::chrono::seconds(86399 + 3600)}}) {
        const Date noon = composeLocal(2011, c.month, c.day, 12, 0);
        const Date from = Util::dateTimeFrom(noon);
        const Date to = Util::dateTimeTo(noon);
        EXPECT_EQ(to - from, c.span) << c.month << "-" << c.day;
        // Both bounds must also fall on the same calendar day as noon.
        EXPECT_EQ(formatDate(from, "HH:mm:ss dd"), "00:00:00 " + formatDate(noon, "dd"));
        EXPECT_EQ(formatDate(to, "HH:mm:ss dd"), "23:59:59 " + formatDate(noon, "dd"));
    }
}

TEST_F(UtilTest, NowBasedHelpersReadTheMainLoopClock) {
    const Date now = composeLocal(2011, 5, 7, 0, 5, 0, 250);
    zv::platform::ManualRunLoop loop(now);
    zv::platform::ScopedMainRunLoop main(loop);
    // currentDateTime drops the time of day and the milliseconds, giving local midnight.
    EXPECT_EQ(Util::currentDateTime(), composeLocal(2011, 5, 7));
    // Five past midnight: ten minutes back is yesterday, unrounded.
    EXPECT_EQ(Util::currentDateTime10MinuteDate(), composeLocal(2011, 5, 6, 23, 55, 0, 250));
    // The current-date string is in local time and keeps the milliseconds.
    EXPECT_EQ(Util::CurrentNSDateToNSString(), "2011-05-07 00:05:00.250");
    // Berlin is two hours ahead of GMT in May.
    EXPECT_EQ(Util::StringFromDate(now, "yyyy-MM-dd HH:mm:ss"), "2011-05-06 22:05:00");
}

TEST_F(UtilTest, DecomposeGivesTheLocalDateStampAndLogsIt) {
    std::vector<std::string> lines;
    zv::platform::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    const struct {
        Date date;
        std::uint8_t bytes[6];
    } cases[] = {
        {composeLocal(2011, 5, 7, 9, 30), {20, 11, 5, 7, 9, 30}},
        {composeLocal(1999, 12, 31, 23, 59, 59), {19, 99, 12, 31, 23, 59}},
        // 00:30 local is still the previous day in UTC.
        {composeLocal(2000, 1, 1, 0, 30), {20, 0, 1, 1, 0, 30}},
    };
    for (const auto& c : cases) {
        std::uint8_t out[6] = {};
        // Each date gives the century, the two-digit year, the month, the day, the hour and the
        // minute as separate bytes. Seconds are dropped, as the 23:59:59 case shows.
        Util::decomposeDateToArrayFromDate(c.date, out);
        EXPECT_EQ(std::vector<int>(out, out + 6), std::vector<int>(c.bytes, c.bytes + 6));
    }
    // One log line per call, the first being its six bytes joined by spaces.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "20 11 5 7 9 30");
}

TEST(UtilBase64, EncodesRfc4648VectorsAndHighBytes) {
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
        {"\xff\xfe\xfd", "//79"},
        {std::string("a\0b", 3), "YQBi"},
        {"步数 steps", "5q2l5pWwIHN0ZXBz"},
        {std::string(60, 'x'), "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4"},
    };
    // Covers padding for one and two leftover bytes, high-bit bytes that produce + and /, an
    // embedded NUL counted through the explicit length, UTF-8 text, and a 60-byte input whose
    // 80-character output has no line breaks.
    for (const auto& [text, encoded] : cases) EXPECT_EQ(Util::encodeBase64(text), encoded) << text;
}

TEST(UtilNetworkIndicator, StaysVisibleUntilEveryStartedRequestHasEnded) {
    std::vector<bool> changes;
    Util::setNetworkIndicatorHandler([&](bool visible) { changes.push_back(visible); });
    Util::showNetworkIndicator();
    Util::showNetworkIndicator();
    // Two shows need two hides: the first hide leaves the count at one and reports no change.
    Util::hideNetworkIndicator();
    EXPECT_EQ(changes, std::vector<bool>{true});
    Util::hideNetworkIndicator();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Surplus hides must not run the count below zero: one show is visible again, one hide ends it.
    Util::hideNetworkIndicator();
    Util::hideNetworkIndicator();
    Util::showNetworkIndicator();
    Util::hideNetworkIndicator();
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
    // The handler is process-wide, so it is cleared so later tests do not call into this test's
    // captured vector.
    Util::setNetworkIndicatorHandler(nullptr);
}

TEST(UtilPaths, DocumentFilesLiveInApplicationSupportOrTheTemporaryDirectory) {
    std::string root = std::filesystem::temp_directory_path() / "zv-util-XXXXXX";
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    {
        // With XDG_CONFIG_HOME set, the application support directory is the zelvan-fitness folder
        // under it, and pathForDocumentFile creates any missing subdirectories.
        zv::testing::ScopedEnv config("XDG_CONFIG_HOME", (root + "/config").c_str());
        const std::string support = root + "/config/zelvan-fitness";
        EXPECT_EQ(Util::searchPathForDirectories(Util::SearchPathDirectory::ApplicationSupport), support);
        EXPECT_EQ(Util::pathForDocumentFile("a.png"), support + "/a.png");
        EXPECT_EQ(Util::pathForDocumentFile("a.png", "pictures/big"), support + "/pictures/big/a.png");
        EXPECT_TRUE(std::filesystem::is_directory(support + "/pictures/big"));

        // With neither XDG_CONFIG_HOME nor HOME set, document files fall back to TMPDIR, while
        // documentPath and cachesPath give no value.
        zv::testing::ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
        zv::testing::ScopedEnv noHome("HOME", nullptr);
        zv::testing::ScopedEnv tmpdir("TMPDIR", root.c_str());
        EXPECT_EQ(Util::pathForDocumentFile("b.txt", "sub"), root + "/sub/b.txt");
        EXPECT_TRUE(std::filesystem::is_directory(root + "/sub"));
        EXPECT_EQ(Util::documentPath(), std::nullopt);
        EXPECT_EQ(Util::cachesPath(), std::nullopt);
    }
    // Runs after the inner scope has ended, so the ScopedEnv objects are already gone.
    std::filesystem::remove_all(root);
}

/*
 * Tests the energy history charts under a fixed time zone. MinuteHistory splits one local day into
 * ten-minute slots by elapsed time and scales them against a resting-energy share per slot.
 * DayHistory does the same for the last seven calendar days, and HistoryByMinView places slots
 * along the x axis. The panel tests drive HistoryView from a real SQLite store and a manual run
 * loop with a fixed clock, then read pixels, tooltips and accessible text off rendered images.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ViewRender.h"
#include "app/DayHistory.h"
#include "app/HistoryByDayView.h"
#include "app/HistoryByMinView.h"
#include "app/HistoryView.h"
#include "app/MinuteHistory.h"
#include "common/ScopedEnv.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "platform/LocalTime.h"
#include "platform/ManualRunLoop.h"

namespace zv::app {
namespace {

using namespace std::chrono_literals;
using platform::composeLocal;
using platform::Date;

// A minute record whose calories are counted in tenths of a kcal, as the bucket expectations below
// read them: 250 is 25 kcal.
data::ADByMins record(Date when, int calories, int steps = 0) {
    data::ADByMins r;
    r.caseDate = when;
    r.aMinsCalorie = calories;
    r.aMinsStepsCounts = steps;
    return r;
}

// Calendar code reads the zone; Berlin has a 25-hour day on 2026-10-25 and a 23-hour one
// on 2026-03-29.
class HistoryTest : public ::testing::Test {
protected:
    // Every test here builds and reads local dates under this zone, so its clock changes fall on
    // known days.
    zv::testing::ScopedEnv zone{"TZ", "Europe/Berlin"};
};

TEST_F(HistoryTest, MinuteBucketsAndScale) {
    const Date noon = composeLocal(2026, 6, 10, 12, 0);
    const Date fallBack = composeLocal(2026, 10, 25, 1, 30);  // an hour before the clocks go back
    const struct {
        const char* name;
        Date now;
        std::vector<data::ADByMins> records;  // newest first, as the account gives them
        float dayKcal;
        int slotCount;
        int elapsedSlots;
        std::vector<std::pair<int, int>> buckets;  // slot, 0.1 kcal
        float maxValue;
    } cases[] = {
        {"no records at noon: five resting shares and one more", noon, {}, 1440, 144, 72, {}, 60},
        {"one slot of 25 kcal", noon, {record(composeLocal(2026, 6, 10, 10, 0), 250)}, 1440, 144, 72, {{60, 250}}, 45},
        {"two records 300 s apart share their slot",
         noon,
         {record(composeLocal(2026, 6, 10, 10, 5), 30), record(composeLocal(2026, 6, 10, 10, 0), 50)},
         1440, 144, 72, {{60, 80}}, 30},
        {"a record a second before a slot stays in the slot before",
         noon,
         {record(composeLocal(2026, 6, 10, 10, 10), 100), record(composeLocal(2026, 6, 10, 10, 9, 59), 20)},
         1440, 144, 72, {{60, 20}, {61, 100}}, 30},
        {"records of other days are skipped",
         noon,
         {record(composeLocal(2026, 6, 11, 0, 0), 700), record(composeLocal(2026, 6, 10, 0, 0), 10),
          record(composeLocal(2026, 6, 9, 23, 59, 59), 500)},
         1440, 144, 72, {{0, 10}}, 30},
        {"a part-begun slot has its resting bar", noon + 61s, {}, 1440, 144, 73, {}, 60},
        {"25-hour day: both 02:30s and 23:30 have slots of their own",
         composeLocal(2026, 10, 25, 23, 55),
         {record(composeLocal(2026, 10, 25, 23, 30), 60), record(fallBack + 2h, 30), record(fallBack + 1h, 20)},
         1440, 150, 150, {{15, 20}, {21, 30}, {147, 60}}, 30},
        {"23-hour day: 23:50 is the last slot",
         composeLocal(2026, 3, 29, 23, 55), {record(composeLocal(2026, 3, 29, 23, 50), 60)}, 1440, 138, 138,
         {{137, 60}}, 30},
        {"no resting energy and nothing done: no scale", noon, {}, 0, 144, 72, {}, 0},
        {"a negative estimate counts as none", noon, {}, -500, 144, 72, {}, 0},
        {"no resting energy, 25 kcal done", noon, {record(noon - 1h, 250)}, 0, 144, 72, {{66, 250}}, 25},
    };
    // With 1440 kcal a day, each ten-minute slot's resting share is 10 kcal. At noon, 72 of 144
    // slots have begun; 61 s later a 73rd, only part begun, counts too. Slots count elapsed time
    // from the day's start. So on the 25-hour day the two 02:30s fall in slots 15 and 21 and 23:30
    // falls in 147, and on the 23-hour day 23:50 is slot 137.
    for (const auto& c : cases) {
        const MinuteHistory history(c.records, c.now, c.dayKcal);
        EXPECT_EQ(history.slotCount(), c.slotCount) << c.name;
        EXPECT_EQ(history.elapsedSlots(), c.elapsedSlots) << c.name;
        std::vector<std::pair<int, int>> buckets;
        for (const auto& b : history.buckets()) {
            buckets.emplace_back(history.slotOf(b), b.aMinsCalorie);
            // Each bucket is dated at the start of its slot, whatever minute its records came
            // from.
            EXPECT_EQ(b.caseDate, history.dayStart() + history.slotOf(b) * 10min) << c.name;
        }
        EXPECT_EQ(buckets, c.buckets) << c.name;
        // The expected scales: 60, six shares, when nothing is done. 45 for a 25 kcal bucket,
        // whose bar of 25 plus its 10 kcal share is 35. 30 for the smaller buckets. 25 when there
        // is no resting share at all.
        EXPECT_FLOAT_EQ(history.maxValue(), c.maxValue) << c.name;
        const double h = 106;
        // With no scale, any value draws as height 0.
        if (c.maxValue == 0) {
            EXPECT_EQ(history.heightFor(history.tenMKcal(), h), 0) << c.name;
            EXPECT_EQ(history.heightFor(25, h), 0) << c.name;
        }
    }
}

TEST_F(HistoryTest, MinuteBarsHeightsAndPlaces) {
    const Date noon = composeLocal(2026, 6, 10, 12, 0);
    const MinuteHistory quiet({}, noon, 1440);
    EXPECT_DOUBLE_EQ(quiet.heightFor(quiet.tenMKcal(), 120), 20) << "a sixth of the plot";
    const MinuteHistory busy({record(noon - 2h, 250)}, noon, 1440);
    EXPECT_DOUBLE_EQ(busy.heightFor(busy.bucketKcal(busy.buckets().front()), 90), 70) << "(25 + 10) × 90 / 45";

    // A normal day's 144 slots sit 2 pixels apart on a 288 pixel plot.
    for (int n = 0; n < 144; ++n) ASSERT_EQ(HistoryByMinView::slotX(n, 144), 2 * n);
    // Longer and shorter days must still keep their slots in order and inside those 288 pixels.
    for (const int count : {150, 138}) {
        for (int n = 1; n < count; ++n) {
            ASSERT_GT(HistoryByMinView::slotX(n, count), HistoryByMinView::slotX(n - 1, count)) << count;
        }
        EXPECT_LT(HistoryByMinView::slotX(count - 1, count), 288) << count;
    }
}

TEST_F(HistoryTest, TheLastSevenDaysStepByTheCalendar) {
    const struct {
        const char* name;
        Date now;
        const char* first;
        const char* last;
    } cases[] = {
        {"after the 23-hour day", composeLocal(2026, 3, 30, 0, 30), "03-24", "03-30"},
        {"late on the 25-hour day", composeLocal(2026, 10, 25, 23, 30), "10-19", "10-25"},
        {"just after the 25-hour day", composeLocal(2026, 10, 26, 0, 30), "10-20", "10-26"},
        {"across a month end", composeLocal(2026, 3, 3, 10, 0), "02-25", "03-03"},
    };
    for (const auto& c : cases) {
        // Seven days ending with the current one, oldest first, so the first day is six calendar
        // days back.
        const std::vector<Date> days = DayHistory::lastDays(c.now, 7);
        ASSERT_EQ(days.size(), 7u) << c.name;
        EXPECT_EQ(platform::formatDate(days.front(), "MM-dd"), c.first) << c.name;
        EXPECT_EQ(platform::formatDate(days.back(), "MM-dd"), c.last) << c.name;
        for (std::size_t i = 0; i < days.size(); ++i) {
            // Each day begins at local midnight, even next to a 23 or 25 hour day.
            EXPECT_EQ(platform::formatDate(days[i], "HH:mm:ss"), "00:00:00") << c.name << " day " << i;
            if (i > 0) {
                // An hour before a day's start lies in the day before it, so consecutive days join
                // with no gap or overlap.
                EXPECT_EQ(platform::startOfLocalDay(days[i] - 1h), days[i - 1]) << c.name << ": days " << i - 1
                                                                                << " and " << i << " adjoin";
            }
        }
    }
    data::ADByDay day;
    day.caseDate = composeLocal(2026, 3, 9);
    // The label is month.day without leading zeros.
    EXPECT_EQ(DayHistory::label(day), "3.9");
}

TEST_F(HistoryTest, DayScale) {
    // Builds days that carry only a calorie total, in tenths of a kcal as in the minute records.
    const auto days = [](std::vector<double> calories) {
        std::vector<data::ADByDay> list;
        for (const double c : calories) {
            data::ADByDay day;
            day.calorie = c;
            list.push_back(day);
        }
        return list;
    };
    const struct {
        const char* name;
        std::vector<data::ADByDay> days;
        float dayKcal;
        double maxValue;
        double firstHeight;  // of a plot 100 high
    } cases[] = {
        {"seven idle days: bars a quarter high", days({0, 0, 0, 0, 0, 0, 0}), 1500, 6000, 25},
        {"an active day lifts the scale", days({20000, 0, 0, 0, 0, 0, 0}), 1500, 5000, 70},
        {"a light week keeps three shares", days({100, 0, 0, 0, 0, 0, 0}), 1500, 4500, 1510.0 / 45},
        {"no resting energy, nothing done: no scale and no bars", days({0, 0, 0, 0, 0, 0, 0}), 0, 0, 0},
        {"a negative estimate counts as none", days({0, 0, 0, 0, 0, 0, 0}), -100, 0, 0},
        {"no resting energy, some done", days({500, 0, 0, 0, 0, 0, 0}), 0, 50, 100},
    };
    // With a 1500 kcal resting share, an idle day's bar is 1500 of a 6000 scale, 25 of 100. A day
    // of 20000 tenths is 2000 kcal plus the share, 3500 of a 5000 scale, so 70. A light day's 10
    // kcal plus 1500 gives 1510 against a scale held at 4500. With no share, 50 kcal done scales
    // to exactly 50 and fills the plot.
    for (const auto& c : cases) {
        const DayHistory history(c.days, c.dayKcal);
        EXPECT_DOUBLE_EQ(history.maxValue(), c.maxValue) << c.name;
        EXPECT_NEAR(history.heightFor(history.days().front(), 100), c.firstHeight, 1e-9) << c.name;
    }
}

// The panel on a real store with a fixed clock: a signed-in user with a profile.
class HistoryViewTest : public HistoryTest {
protected:
    // Each test gets its own temporary directory, so the SQLite store starts empty.
    HistoryViewTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-history-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        directory = pattern;
        store = std::make_unique<data::ZVDataModel>(directory, std::string(data::ZVDataModel::kShareStoreName),
                                                    "SQLite");
        account = std::make_unique<data::ZVAccount>(*store);
        // A signed-in email with a saved profile, whose calculationDayKcal the day tooltip check
        // below adds in.
        account->setEmail("lin@example.com", "secret");
        data::ZVProfile profile;
        profile.email = "lin@example.com";
        profile.sexP = "男";
        profile.weightP = 70;
        profile.heightP = 175;
        profile.birthdayP = "1990-01-01";
        account->saveProfile(profile);
    }
    ~HistoryViewTest() override {
        // The account is dropped before the store it was built on, and both go before their files
        // are removed.
        account.reset();
        store.reset();
        std::filesystem::remove_all(directory);
    }

    platform::ManualRunLoop loop{composeLocal(2026, 6, 10, 15, 0)};
    // Installs the manual loop, with its clock fixed at 15:00, as the main run loop for the test's
    // duration.
    platform::ScopedMainRunLoop scope{loop};
    std::string directory;
    std::unique_ptr<data::ZVDataModel> store;
    std::unique_ptr<data::ZVAccount> account;
};

TEST_F(HistoryViewTest, DrawsBothChartsAndRescalesOnEveryDisplay) {
    for (int k = 1; k <= 6; ++k) {
        // Each of the six days before the current one gets 1000 × k tenths at 09:00 and 500 at
        // 18:30. The oldest day, k = 6, therefore totals 6500 tenths, which is 650 kcal.
        account->saveAdByMins(record(composeLocal(2026, 6, 10 - k, 9, 0), 1000 * k));
        account->saveAdByMins(record(composeLocal(2026, 6, 10 - k, 18, 30), 500));
    }
    // Slots 48 to 53, 08:00 to 08:50, hold 8 kcal each.
    for (int slot = 48; slot < 54; ++slot) account->saveAdByMins(record(composeLocal(2026, 6, 10) + slot * 10min, 80));
    account->saveAdByMins(record(composeLocal(2026, 6, 10, 13, 20), 400));

    HistoryView panel;
    panel.setAccount(account.get());
    panel.reDisplayData();
    for (const auto& [size, ratio, name] : {std::tuple{QSize(360, 720), 1.0, "history_360x720"},
                                            std::tuple{QSize(360, 720), 2.0, "history_360x720@2x"},
                                            std::tuple{QSize(1024, 700), 1.0, "history_1024x700"},
                                            std::tuple{QSize(320, 480), 1.0, "history_320x480"}}) {
        const QImage image = testing::renderWidget(panel, size, ratio);
        EXPECT_TRUE(testing::saveScreenshot(image, name));
    }

    // At 360 wide the charts start 9 pixels in; the minute plot is (36, 15) in the chart at
    // y = 10, 106 high, its bottom at y = 131 of the panel.
    const QImage image = testing::renderWidget(panel, {360, 720});
    const auto& minutes = panel.minView()->history();
    // With the clock at 15:00, 15 hours × 6 slots = 90 slots have begun.
    EXPECT_EQ(minutes.elapsedSlots(), 90);
    // Slot 10 is 01:40. y = 129 sits just above the plot's bottom at 131, which even a resting bar
    // reaches.
    EXPECT_EQ(testing::pixelAt(image, 36 + 2 * 10, 129), qRgb(255, 0, 0)) << "a resting bar at 01:40";
    EXPECT_NE(testing::pixelAt(image, 36 + 2 * 10 + 1, 129), qRgb(255, 0, 0)) << "every other pixel";
    // Slot 95 lies past the 90 begun slots.
    EXPECT_NE(testing::pixelAt(image, 36 + 2 * 95, 129), qRgb(255, 0, 0)) << "nothing after now";
    // Slot 80 is 13:20, whose 40 kcal bar reaches up to y = 60.
    EXPECT_EQ(testing::pixelAt(image, 36 + 2 * 80, 60), qRgb(255, 0, 0)) << "13:20's 40 kcal";
    const QString restingSlot = QString::number(40 + minutes.tenMKcal(), 'f', 0);
    // A point one pixel into slot 80's 2-pixel step still finds that slot's tooltip: 40 kcal plus
    // the slot's resting share.
    EXPECT_EQ(panel.minView()->toolTipAt({36 + 2 * 80 + 1, 100}).toStdString(),
              ("13:20 " + restingSlot + " Kcal").toStdString());
    EXPECT_EQ(panel.minView()->toolTipAt({36 + 2 * 100, 100}).toStdString(), "") << "no bar after now";
    const QString oldestDay = QString::number(650 + account->profile().calculationDayKcal(), 'f', 0);
    // x = 46 lies in the oldest of the seven day bars, whose total is its 650 kcal plus a day's
    // resting energy.
    EXPECT_EQ(panel.dayView()->toolTipAt({36 + 10, 100}).toStdString(), ("6.4 " + oldestDay + " Kcal").toStdString());
    const QString days = panel.dayView()->accessibleDescription();
    // Seven days joined by six semicolons, oldest first.
    EXPECT_TRUE(days.startsWith("6.4 " + oldestDay + " Kcal; 6.5 ") && days.count(';') == 6) << days.toStdString();
    EXPECT_TRUE(panel.minView()->accessibleDescription().contains("; 13:20 " + restingSlot + " Kcal"))
        << panel.minView()->accessibleDescription().toStdString();

    // A big day later on: the next display takes the new scale, the first one is not kept.
    const double before = panel.dayView()->history().maxValue();
    // 90000 tenths, 9000 kcal, in a slot before 15:00. Rendering again, without another
    // reDisplayData, must pick it up on both charts.
    account->saveAdByMins(record(composeLocal(2026, 6, 10, 14, 50), 90000));
    testing::renderWidget(panel, {360, 720});
    EXPECT_GT(panel.dayView()->history().maxValue(), before);
    EXPECT_GT(panel.minView()->history().maxValue(), 9000);
}

TEST_F(HistoryViewTest, PaintsWithoutAnAccountOrAScale) {
    HistoryView panel;
    const QImage empty = testing::renderWidget(panel, {360, 720});
    EXPECT_TRUE(testing::saveScreenshot(empty, "history_empty"));
    EXPECT_EQ(panel.minView()->history().maxValue(), 0);
    EXPECT_EQ(testing::pixelAt(empty, 100, 100), QColor::fromRgbF(0.812f, 0.812f, 0.812f).rgb()) << "an empty plot";
    // A chart too low for a plot still draws what fits.
    HistoryByMinView low;
    // 30 pixels leaves no room for the plot; only rendering without failing is checked.
    testing::renderWidget(low, {200, 30});
    HistoryByDayView narrow;
    testing::renderWidget(narrow, {100, 40});
}

}  // namespace
}  // namespace zv::app

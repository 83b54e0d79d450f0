/*
 * Tests the fitness tracker manager on a manual run loop. Every ten minutes a check stores a
 * record of the slot's steps, calories and distance when there are steps, then clears those slot
 * counters. Going to the background stores the pending slot and stops the meters and timers;
 * becoming active restarts them. A day change stores the open slot dated on the day it was walked.
 * Other tests cover repeated enabling, sleep mode, releasing the shared instance, day and week
 * goal progress and the upload payload; pending writes slot counters straight into the pedometer
 * and calorie meter.
 */
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "motion/Accelerometer.h"
#include "payload/ActivityPayload.h"
#include "platform/MidnightNotifier.h"
#include "platform/NotificationCenter.h"

using namespace zv::motion;
using zv::platform::composeLocal;
using namespace std::chrono_literals;

namespace {

class ZVFitnessTrackerManagerTest : public zv::motion::testing::TrackerTest {
protected:
    void pending(int steps, int calories, int distance) {
        tracker().pedoMeter().setCurStepCounts(steps);
        tracker().calorieMeter().setCurCalorie(calories);
        tracker().pedoMeter().setCurDist(distance);
    }
    static void post(std::string_view name) { zv::platform::NotificationCenter::defaultCenter().post(name); }
};

TEST_F(ZVFitnessTrackerManagerTest, SlotWithoutStepsKeepsItsCaloriesForTheNextOne) {
    tracker().enableTracker();
    pending(0, 15, 0);
    loop.advanceBy(10min);
    // With no steps the check stores nothing and leaves the 15 calories in place, so the next
    // record carries 15 + 5 = 20.
    EXPECT_TRUE(stored().empty());
    pending(10, tracker().calorieMeter().curCalorie() + 5, 70);
    loop.advanceBy(10min);
    const auto records = stored();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].aMinsStepsCounts, 10);
    EXPECT_EQ(records[0].aMinsCalorie, 20);
    EXPECT_EQ(records[0].aMinsDistance, 70);
    // The record is dated at the moment of the check that stored it, and both slot counters are
    // cleared.
    EXPECT_EQ(records[0].caseDate, loop.now());
    EXPECT_EQ(tracker().pedoMeter().curStepCounts(), 0);
    EXPECT_EQ(tracker().calorieMeter().curCalorie(), 0);
}

TEST_F(ZVFitnessTrackerManagerTest, CheckSavesOnlyWhileEnabledButAnExplicitSaveAlways) {
    pending(5, 0, 0);
    // confirmSave stores nothing while the tracker is not enabled, whereas saveActivityRecordData
    // stores the slot regardless.
    tracker().confirmSave();
    EXPECT_TRUE(stored().empty());
    tracker().saveActivityRecordData();
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(ZVFitnessTrackerManagerTest, BackgroundStoresThePendingSlotAndStopsForegroundRestarts) {
    tracker().enableTracker();
    pending(37, 4, 259);
    post(zv::platform::kDidEnterBackgroundNotification);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].aMinsStepsCounts, 37);
    EXPECT_FALSE(tracker().pedoMeter().enabled());
    // caseDate has no value in the background. Becoming active sets it to the current time, and
    // the next check falls exactly ten minutes later, not on the old schedule.
    EXPECT_FALSE(tracker().caseDate().has_value());
    EXPECT_EQ(loop.timerCount(), 0u);

    loop.advanceBy(1h);
    post(zv::platform::kDidBecomeActiveNotification);
    EXPECT_EQ(tracker().caseDate(), loop.now());
    pending(3, 0, 0);
    loop.advanceBy(10min - 50ms);
    EXPECT_EQ(stored().size(), 1u);
    loop.advanceBy(50ms);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(ZVFitnessTrackerManagerTest, EnablingTwiceLeavesOneSetOfTimers) {
    tracker().enableTracker();
    tracker().enableTracker();
    // A second enable adds no timers to the five already running.
    EXPECT_EQ(loop.timerCount(), 5u);  // three of the step detector, the calorie meter's, the check
    EXPECT_TRUE(tracker().checkTimerRunning());
}

TEST_F(ZVFitnessTrackerManagerTest, SleepModeStoresNothing) {
    // Mode 1 in the profile puts the calorie meter in mode 1, and no slot is stored while in it.
    account->profile().mode = 1;
    tracker().enableTracker();
    EXPECT_EQ(tracker().calorieMeter().curretMode(), 1);
    pending(12, 0, 0);
    loop.advanceBy(10min);
    EXPECT_TRUE(stored().empty());
}

TEST_F(ZVFitnessTrackerManagerTest, ReleasedManagerStopsItsMetersAndTheyLeaveTheHub) {
    const auto before = Accelerometer::sharedInstance().delegates().size();
    tracker().enableTracker();
    // Enabling registers two meters with the hub; releasing the shared instance unregisters both
    // and stops every timer.
    EXPECT_EQ(Accelerometer::sharedInstance().delegates().size(), before + 2);
    ZVFitnessTrackerManager::releaseShareInstance();
    EXPECT_EQ(ZVFitnessTrackerManager::fitnessTracker(), nullptr);
    EXPECT_EQ(Accelerometer::sharedInstance().delegates().size(), before);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(ZVFitnessTrackerManagerTest, OpenSlotAtADayChangeIsStoredOnTheDayItWasWalked) {
    loop.setClock(composeLocal(2011, 5, 11, 23, 55));
    tracker().enableTracker();
    pending(40, 9, 280);
    loop.setClock(composeLocal(2011, 5, 12, 0, 0));
    post(zv::platform::kSignificantTimeChangeNotification);
    ASSERT_EQ(stored().size(), 1u);
    // The slot open at the day change is dated 23:59:59 on the day it was walked, and the day step
    // count restarts at 0.
    EXPECT_EQ(stored()[0].caseDate, composeLocal(2011, 5, 11, 23, 59, 59));
    EXPECT_EQ(stored()[0].aMinsStepsCounts, 40);
    EXPECT_EQ(tracker().pedoMeter().curDayStepCounts(), 0);

    // A clock change within the same day stores the slot at the moment of the change.
    pending(6, 0, 0);
    loop.setClock(composeLocal(2011, 5, 12, 0, 30));
    post(zv::platform::kSignificantTimeChangeNotification);
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[1].caseDate, composeLocal(2011, 5, 12, 0, 30));
}

TEST_F(ZVFitnessTrackerManagerTest, ASlotClosingAtMidnightIsDatedOnItsDayWhicheverTimerFiresFirst) {
    // Enabled at 08:00, the ten-minute check falls on every midnight, together with the
    // day change; neither may put the slot on the next day.
    loop.setClock(composeLocal(2011, 5, 11, 8, 0));
    zv::platform::MidnightNotifier midnight;
    tracker().enableTracker();
    // 288 ten-minute slots from 08:00 span 48 hours, so checks land exactly on two midnights. Each
    // of those must give a record at 23:59:59 and none at 00:00:00.
    for (int slot = 0; slot < 2 * 144; ++slot) {
        pending(10, 1, 7);
        loop.advanceBy(10min);
    }
    int dayEnds = 0;
    for (const auto& record : stored()) {
        const auto fields = zv::platform::breakDown(record.caseDate);
        EXPECT_FALSE(fields.hour == 0 && fields.minute == 0 && fields.second == 0)
            << zv::platform::formatDate(record.caseDate, "yyyy-MM-dd HH:mm:ss");
        if (fields.hour == 23 && fields.minute == 59 && fields.second == 59) ++dayEnds;
    }
    EXPECT_EQ(dayEnds, 2);

    // The shell's own save at midnight (leaving the foreground) follows the same rule.
    loop.setClock(composeLocal(2011, 5, 15, 23, 55));
    tracker().enableTracker();
    pending(5, 0, 0);
    loop.setClock(composeLocal(2011, 5, 16, 0, 0));
    tracker().saveActivityRecordData();
    EXPECT_EQ(stored().back().caseDate, composeLocal(2011, 5, 15, 23, 59, 59));
}

TEST_F(ZVFitnessTrackerManagerTest, DayAndWeekProgress) {
    auto& profile = account->profile();
    // With goal_type 2, curDayDist is in decimetres: 25000 dm is 2.5 km, half of the daily 5 km.
    profile.goal_type = 2;
    profile.weekGoalP = 35;  // 5 km a day
    tracker().pedoMeter().setCurDayDist(25000);
    EXPECT_FLOAT_EQ(ZVBusinessFuction::checkdayTarget(profile), 0.5f);

    profile.goal_type = 0;
    profile.weekGoalP = 2000;
    profile.weekly_finish = 10;
    account->currentWeekCalorie = 9000;
    tracker().calorieMeter().setCurDayCalorie(1000);
    EXPECT_FLOAT_EQ(ZVBusinessFuction::checkweekTarget(profile), 0.6f);

    profile.goal_type = 1;
    // A zero goal gives 0 for both day and week progress, and goal_type 7 gives 0 for the day.
    profile.weekGoalP = 0;
    profile.weekly_finish = 0;
    tracker().pedoMeter().setCurDayStepCounts(500);
    EXPECT_EQ(ZVBusinessFuction::checkdayTarget(profile), 0.0f);
    EXPECT_EQ(ZVBusinessFuction::checkweekTarget(profile), 0.0f);
    profile.goal_type = 7;
    profile.weekGoalP = 70000;
    EXPECT_EQ(ZVBusinessFuction::checkdayTarget(profile), 0.0f);
}

TEST_F(ZVFitnessTrackerManagerTest, UploadPayloadHoldsTheRecordsSinceTheLastUpload) {
    // With no stored records there is no payload at all.
    EXPECT_FALSE(ZVBusinessFuction::assembleUploadData().has_value());
    tracker().enableTracker();
    pending(300, 45, 2345);
    loop.advanceBy(10min);
    // Dating the last upload just after the first record leaves that record out of the payload.
    account->profile().sport_upload_date = loop.now() + 1ms;  // uploaded just after that slot
    pending(20, 1, 140);
    loop.advanceBy(20min);  // the second check finds no steps: the next record is 20 minutes later
    pending(30, 2, 210);
    loop.advanceBy(10min);
    const auto bytes = ZVBusinessFuction::assembleUploadData();
    ASSERT_TRUE(bytes.has_value());
    const auto decoded = zv::payload::ActivityPayload::decode(*bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.records.size(), 2u);
    EXPECT_EQ(decoded.records[0].steps, 20);
    // Decoding the bytes gives back the two later records in the order they were stored, with
    // their steps and distance.
    EXPECT_EQ(decoded.records[1].steps, 30);
    EXPECT_EQ(decoded.records[1].distance, 210);
    EXPECT_EQ(bytes->size(), 6u * 8);  // start, date, record, then end, start, date, record, end
}

}  // namespace

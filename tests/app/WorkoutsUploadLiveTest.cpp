// The workouts screen's upload against the real service, run in the test process.
#if ZV_HAVE_LIVE_SERVICE

#include <QTest>

#include "LiveShellFixture.h"
#include "app/AppResources.h"
#include "app/WorkoutsViewController.h"
#include "motion/ZVBusinessFuction.h"
#include "webclient/ZVAPIAdapter.h"

namespace zv::app {
namespace {

using namespace std::chrono_literals;

// Uses the live-shell fixture's alerts_, service_ and delegate_ and its register, store and launch
// helpers; newest_ is set by signedInWithRecords so the success test can compare the mark against
// the newest record.
class WorkoutsUploadLiveTest : public testing::LiveShellFixture {
protected:

    // Lin, registered with the service and signed in, with three stored slots of walking.
    WorkoutsViewController& signedInWithRecords(const std::string& password = "secret1") {
        registerMember("lin@example.com", "secret1", "Lin");
        storeSignedInProfile("lin@example.com", "lin");
        launch();
        data::ZVAccount& account = *data::zvCurrentAccount();
        // The account's credentials take `password`, so any value other than the registered one
        // leaves a signed-in profile whose upload the service refuses.
        account.setEmail("lin@example.com", password);
        const platform::Date now = platform::RunLoop::currentTime();
        data::ZVProfile profile = account.profile();
        // With the upload mark a day back, all three records (30, 20 and 10 minutes ago) fall
        // after it.
        profile.sport_upload_date = now - 24h;
        account.saveProfile(profile);
        // i runs 3, 2, 1, so records are saved oldest first: 30 minutes ago with 300 steps, 210
        // distance and 120 calories, down to 10 minutes ago with 100, 70 and 40.
        for (int i = 3; i >= 1; --i) {
            data::ADByMins record;
            record.caseDate = now - std::chrono::minutes(10 * i);
            record.aMinsStepsCounts = 100 * i;
            record.aMinsDistance = 70 * i;
            record.aMinsCalorie = 40 * i;
            account.saveAdByMins(record);
        }
        // Matches the i == 1 record, the last one saved.
        newest_ = now - 10min;
        // The screen is taken from the workouts tab's navigation stack after launch; a failed cast
        // throws rather than returning a reference to nothing.
        auto* workouts = qobject_cast<WorkoutsViewController*>(delegate_->workoutsNavVC()->topViewController());
        if (!workouts) throw std::runtime_error("no workouts screen in tab 1");
        return *workouts;
    }

    // The in-memory mark of the current account, as the screen sees it.
    platform::Date uploadMark() const { return data::zvCurrentAccount()->profile().sport_upload_date; }

    // The mark as the store holds it, which is what the next process starts from.
    platform::Date storedUploadMark() {
        // A second account on the shared data model that fetches again, so it sees only what
        // reached the store and not the current account's in-memory profile.
        data::ZVAccount reread(*data::zvDataModelShareInstance());
        reread.fetchProfile();
        return reread.profile().sport_upload_date;
    }

    bool waitForEnd(WorkoutsViewController& workouts) {
        // Processes Qt events until the upload flag clears, for at most 15 seconds; returns false
        // on timeout, which callers assert against.
        return QTest::qWaitFor([&] { return !workouts.isUploading(); }, 15000);
    }

    // The failure alert, the overlay gone, the button back, and the mark where it was.
    void expectFailedUpload(WorkoutsViewController& workouts) {
        // Taken before the press so that both the in-memory and the stored mark can be shown
        // unchanged.
        const platform::Date before = uploadMark();
        workouts.actionUpload();
        ASSERT_TRUE(waitForEnd(workouts));
        ASSERT_EQ(alerts_.shown().size(), 1u);
        EXPECT_EQ(alerts_.shown()[0].title, AppResources::text("上传运动数据").toStdString());
        EXPECT_EQ(alerts_.shown()[0].message, AppResources::text("失败").toStdString());
        EXPECT_EQ(workouts.promtView(), nullptr);
        EXPECT_TRUE(workouts.threeCell()->uView()->isEnabled());
        EXPECT_EQ(uploadMark(), before);
        EXPECT_EQ(storedUploadMark(), before);
    }

    platform::Date newest_;
};

TEST_F(WorkoutsUploadLiveTest, ASuccessMovesTheMarkJustPastTheNewestRecordAndStoresIt) {
    WorkoutsViewController& workouts = signedInWithRecords();
    workouts.threeCell()->uView()->click();
    // The click starts the upload at once: the flag, the disabled button and the prompt overlay
    // are all in place before any event is processed.
    ASSERT_TRUE(workouts.isUploading());
    EXPECT_FALSE(workouts.threeCell()->uView()->isEnabled());
    ASSERT_NE(workouts.promtView(), nullptr);
    EXPECT_EQ(workouts.promtView()->promtLabelText(), AppResources::text("promt_upload_message"));

    // A second press while it runs sends nothing more.
    workouts.actionUpload();
    // A single alert after the wait shows the second press, made while busy, neither started
    // another upload nor raised an alert of its own.
    ASSERT_TRUE(waitForEnd(workouts));
    ASSERT_EQ(alerts_.shown().size(), 1u);
    EXPECT_EQ(alerts_.shown()[0].title, AppResources::text("上传运动数据").toStdString());
    EXPECT_EQ(alerts_.shown()[0].message, AppResources::text("成功").toStdString());
    EXPECT_EQ(workouts.promtView(), nullptr);
    EXPECT_TRUE(workouts.threeCell()->uView()->isEnabled());
    // One Duration unit past the newest record, so that record falls before the start of the next
    // upload.
    EXPECT_EQ(uploadMark(), newest_ + platform::Duration(1));
    EXPECT_EQ(storedUploadMark(), newest_ + platform::Duration(1));

    // Then nothing is due; a record stored later is.
    alerts_.clearShown();
    // No wait is needed: with nothing after the mark, the alert comes before actionUpload returns.
    workouts.actionUpload();
    ASSERT_EQ(alerts_.shown().size(), 1u);
    EXPECT_EQ(alerts_.shown()[0].message, AppResources::text("无数据需上传").toStdString());
}

TEST_F(WorkoutsUploadLiveTest, ARefusedUploadMovesNothing) {
    WorkoutsViewController& workouts = signedInWithRecords("wrong password");
    expectFailedUpload(workouts);
}

TEST_F(WorkoutsUploadLiveTest, AStoppedServiceMovesNothing) {
    WorkoutsViewController& workouts = signedInWithRecords();
    // Stopping makes the port refuse connections, so this upload fails before reaching the service
    // at all.
    service_.stop();
    expectFailedUpload(workouts);
}

}  // namespace
}  // namespace zv::app

#endif

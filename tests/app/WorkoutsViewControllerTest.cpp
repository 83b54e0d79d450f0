/*
 * Tests the workouts screen in two settings. WorkoutsCountersTest builds the screen alone over a
 * temporary data model on a manual run loop, replays a recorded accelerometer walk, and checks the
 * counters, gauges and row selection. WorkoutsScreenTest takes the screen from the running shell's
 * workouts tab and checks the upload button with nothing due, flipping to the history and back,
 * the lock sheet, and sharing. The counters fixture makes its account current before any screen
 * exists and tears down in reverse: screen, tracker singleton, current account, account, data
 * model, then the directory. Sharing is steered by pointing the XDG variables at a private tree
 * and catching sms and mailto URLs with a Qt URL handler.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/PromptView.h"
#include "app/WorkoutsViewController.h"
#include "common/ScopedEnv.h"
#include "motion/ZVBusinessFuction.h"
#include "platform/AccelerometerDevice.h"
#include "platform/AccelerometerFeed.h"
#include "platform/LocalTime.h"
#include "platform/ManualRunLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/TraceFile.h"
#include "platform/TraceSource.h"

namespace zv::app {
namespace {

using namespace std::chrono_literals;

// The screen alone over a signed-in account, on the manual clock.
class WorkoutsCountersTest : public ::testing::Test {
protected:
    // directory_ is declared before account_, so it is filled before the data model is opened on
    // it.
    WorkoutsCountersTest()
        : directory_(makeDirectory()),
          account_(std::make_unique<data::ZVAccount>(data::ZVDataModel::dataModelShareInstance(directory_))) {
        account_->fetchProfile();
        // Made current before the profile edits, so every screen built in a test finds this
        // account.
        data::setZvCurrentAccount(account_.get());
        data::ZVProfile profile = account_->profile();
        profile.email = "lin@example.com";
        profile.weightP = 60;
        profile.walkLengthP = 70;
        profile.runLengthP = 100;
        // The week goal of 7000 is the one the week gauge is measured against in the counters
        // test.
        profile.weekGoalP = 7000;
        account_->saveProfile(profile);
    }
    // The screen goes first while the tracker and account it uses still exist; the data model is
    // released only after the account built on it.
    ~WorkoutsCountersTest() override {
        screen_.reset();
        motion::ZVFitnessTrackerManager::releaseShareInstance();
        data::setZvCurrentAccount(nullptr);
        account_.reset();
        data::ZVDataModel::releaseShareInstance();
        std::filesystem::remove_all(directory_);
    }

    static std::string makeDirectory() {
        std::string path = (std::filesystem::temp_directory_path() / "zv-workouts-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the string's buffer must be writable; failure
        // throws so no test runs without a private directory.
        if (!::mkdtemp(path.data())) throw std::runtime_error("no temporary directory");
        return path;
    }

    // Plays the recorded walk at 20 readings a second of manual time.
    void replayWalk() {
        // The trace comes from the resource directory and is fed through the shared accelerometer.
        platform::TraceSource source(
            platform::TraceFile::load(platform::Paths::resourceDirectory() + "/traces/walk-hand.csv"));
        bool done = false;
        platform::AccelerometerFeed feed(platform::AccelerometerDevice::sharedAccelerometer(), source,
                                         [&] { done = true; });
        // Each one-second step of manual time lets the feed deliver its readings; the loop stops
        // once the feed's end callback sets done.
        feed.start();
        while (!done) loop_.advanceBy(1s);
    }

    // zone_ is declared before loop_, so composeLocal already reads noon on that day as Berlin
    // time.
    zv::testing::ScopedEnv zone_{"TZ", "Europe/Berlin"};
    platform::ManualRunLoop loop_{platform::composeLocal(2011, 5, 11, 12, 0)};
    // Declared after loop_, so it is destroyed first and never leaves a main run loop installed
    // that no longer exists.
    platform::ScopedMainRunLoop installed_{loop_};
    std::string directory_;
    std::unique_ptr<data::ZVAccount> account_;
    // Declared last but reset by hand first in the destructor.
    std::unique_ptr<WorkoutsViewController> screen_;
};

TEST_F(WorkoutsCountersTest, CountersFollowAReplayedWalkInEveryRowAndTheGauges) {
    motion::ZVFitnessTrackerManager::shareInstance().enableTracker();
    screen_ = std::make_unique<WorkoutsViewController>();
    screen_->resize(360, 600);
    EXPECT_EQ(screen_->oneCell()->valueLabel()->text(), "0");
    // Type row 0 is checked at the start, matching type 0 in the tap table below.
    EXPECT_TRUE(screen_->twoCell(0)->isChecked());

    replayWalk();
    motion::ZVFitnessTrackerManager& tracker = motion::ZVFitnessTrackerManager::shareInstance();
    // The expected figures come from the tracker itself, so the test checks that the screen agrees
    // with it; only the step count has a floor.
    const std::int32_t steps = tracker.pedoMeter().curDayStepCounts();
    const std::int32_t distance = tracker.pedoMeter().curDayDist();
    const std::int32_t calories = tracker.calorieMeter().curDayCalorie();
    ASSERT_GT(steps, 250);  // a walk of 340 steps
    EXPECT_EQ(screen_->dataArray()[0], steps);
    EXPECT_EQ(screen_->dataArray()[1], distance);
    EXPECT_EQ(screen_->dataArray()[2], calories);

    const QString stepUnit = AppResources::text("TEXT_WEEK_TARGET_STEP_UNIT");
    const QString metre = AppResources::text("TEXT_WEEK_TARGET_DISTANCE_SMALL_UNIT");
    const QString kcal = AppResources::text("TEXT_WEEK_TARGET_CALORE_UNIT");
    // Calories are held in tenths, so 123 shows as 12.3; the metre figure likewise divides
    // distance by 10, with integer division.
    const QString kcalText = QString::number(calories / 10.0, 'f', 1);
    EXPECT_EQ(screen_->twoCell(0)->valueText(), QString::number(steps) + " " + stepUnit);
    EXPECT_EQ(screen_->twoCell(1)->valueText(), QString::number(distance / 10) + " " + metre);
    EXPECT_EQ(screen_->twoCell(2)->valueText(), kcalText + " " + kcal);
    EXPECT_EQ(screen_->oneCell()->valueLabel()->text(), QString::number(steps));
    EXPECT_EQ(screen_->oneCell()->unitLabel()->text(), "[" + stepUnit + "]");
    // A day goal of 1000 steps is passed; the week's 7000 is not.
    EXPECT_FLOAT_EQ(screen_->oneCell()->dayTargetView()->progress(), motion::ZVBusinessFuction::checkdayTarget(account_->profile()));
    EXPECT_GT(screen_->oneCell()->weekTargetView()->progress(), 0.0f);
    EXPECT_FALSE(screen_->oneCell()->reflectImv()->pixmap().isNull());

    // Rows 1 to 3 choose what the top row shows; rows 0 and 4 change nothing.
    const struct {
        int row;
        int type;
        QString figure;
        QString unit;
    } taps[] = {{2, 1, QString::number(distance / 10), metre},
                {0, 1, QString::number(distance / 10), metre},
                {3, 2, kcalText, kcal},
                {4, 2, kcalText, kcal},
                {1, 0, QString::number(steps), stepUnit}};
    // The taps run in order and depend on each other; row 1 comes last and brings the type back to
    // 0.
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.row);
        screen_->tableViewDidSelectRowAtIndexPath(tap.row);
        EXPECT_EQ(screen_->hilightingType(), tap.type);
        EXPECT_EQ(screen_->oneCell()->valueLabel()->text(), tap.figure);
        EXPECT_EQ(screen_->oneCell()->unitLabel()->text(), "[" + tap.unit + "]");
        // Exactly one of the three type rows is checked: the one equal to the type.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(screen_->twoCell(k)->isChecked(), k == tap.type);
    }
}

TEST_F(WorkoutsCountersTest, WeekProgressPastTheGoalFillsTheGaugeAndNoMore) {
    data::ZVProfile profile = account_->profile();
    profile.weekly_finish = 250;  // the service counts two and a half weeks' worth already
    account_->saveProfile(profile);
    motion::ZVFitnessTrackerManager::shareInstance().enableTracker();
    screen_ = std::make_unique<WorkoutsViewController>();
    // With weekly_finish at 250 the progress value goes past 2, yet litSegments stops at
    // kSegments, so the gauge shows full.
    EXPECT_GT(screen_->oneCell()->weekTargetView()->progress(), 2.0f);
    EXPECT_EQ(TargetView::litSegments(screen_->oneCell()->weekTargetView()->progress()), TargetView::kSegments);
}

// The screen in the running shell, where nothing answers at the service address.
class WorkoutsScreenTest : public testing::ShellFixture {
protected:
    WorkoutsViewController& screen() {
        // Stored before launch so that launch finds a signed-in account.
        storeSignedInProfile("amy@example.org", "amy");
        launch();
        auto* workouts = qobject_cast<WorkoutsViewController*>(delegate_->workoutsNavVC()->topViewController());
        if (!workouts) throw std::runtime_error("no workouts screen in tab 1");
        return *workouts;
    }
};

TEST_F(WorkoutsScreenTest, NothingToUploadSaysSoEachTimeAndSendsNothing) {
    WorkoutsViewController& workouts = screen();
    // Each of two presses adds exactly one alert, with an empty title, and starts no upload, so
    // "nothing due" is decided before any request is made.
    for (int press = 1; press <= 2; ++press) {
        workouts.threeCell()->uView()->click();
        ASSERT_EQ(alerts_.shown().size(), static_cast<std::size_t>(press));
        EXPECT_EQ(alerts_.shown().back().message, AppResources::text("无数据需上传").toStdString());
        EXPECT_TRUE(alerts_.shown().back().title.empty());
        EXPECT_FALSE(workouts.isUploading());
        EXPECT_EQ(workouts.promtView(), nullptr);
        EXPECT_TRUE(workouts.threeCell()->uView()->isEnabled());
    }
}

TEST_F(WorkoutsScreenTest, FlippingToTheHistoryAndBackKeepsTheChoiceAndTheTitle) {
    WorkoutsViewController& workouts = screen();
    // Row 3 selects type 2, which must survive the flip to the history and back.
    workouts.tableViewDidSelectRowAtIndexPath(3);
    workouts.flipIndicatorButton()->click();
    ASSERT_TRUE(workouts.historyShown());
    // While the history shows, both the navigation title and the flip button's accessible name
    // change; flipping back restores the workouts title.
    EXPECT_EQ(delegate_->workoutsNavVC()->title(), AppResources::text("NAV_TITLE_HISTORY"));
    EXPECT_EQ(workouts.flipIndicatorButton()->accessibleName(), AppResources::text("NAV_FLIP_TO_WORKOUTS"));
    workouts.flipIndicatorButton()->click();
    EXPECT_FALSE(workouts.historyShown());
    EXPECT_EQ(delegate_->workoutsNavVC()->title(), AppResources::text("NAV_TITLE_MYWORKOUT"));
    EXPECT_EQ(workouts.hilightingType(), 2);
    EXPECT_TRUE(workouts.twoCell(2)->isChecked());
}

TEST_F(WorkoutsScreenTest, TheLockSheetShutsOutTheTabsUntilTheSlideCompletes) {
    WorkoutsViewController& workouts = screen();
    workouts.didUnLockFinish();  // a stray unlock without a sheet changes nothing
    EXPECT_EQ(workouts.ac(), nullptr);
    EXPECT_TRUE(delegate_->rootTabBarController()->isEnabled());

    // The third cell's lock button opens the sheet as ac(), covering the whole window and
    // disabling the tab bar.
    workouts.threeCell()->lView()->click();
    QWidget* sheet = workouts.ac();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->geometry(), delegate_->window()->rect());
    EXPECT_FALSE(delegate_->rootTabBarController()->isEnabled());
    delegate_->window()->resize(700, 500);  // the sheet keeps covering the window
    EXPECT_EQ(sheet->size(), QSize(700, 500));
    // Counting goes on under the sheet.
    EXPECT_TRUE(motion::ZVFitnessTrackerManager::fitnessTracker()->checkTimerRunning());

    // Completing the slide from the keyboard unlocks after the view's pause.
    auto* lockView = sheet->findChild<LockView*>();
    ASSERT_NE(lockView, nullptr);
    QTest::keyClick(lockView, Qt::Key_End);
    // Still there right after the key press: the unlock does not happen synchronously.
    EXPECT_NE(workouts.ac(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workouts.ac() == nullptr; }, 2000));
    EXPECT_TRUE(delegate_->rootTabBarController()->isEnabled());

    // The sheet's own button also closes it.
    workouts.actionLock();
    ASSERT_NE(workouts.ac(), nullptr);
    workouts.ac()->findChild<QPushButton*>()->click();
    EXPECT_EQ(workouts.ac(), nullptr);
    EXPECT_TRUE(delegate_->rootTabBarController()->isEnabled());
}

// Catches the URLs the screen hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the handlers, in order.
    std::vector<QUrl> opened;
public slots:
    // setUrlHandler names this slot by the string "open", so it must remain a slot with that name.
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(WorkoutsScreenTest, SharingGoesThroughTheDesktopsHandlersOrSaysItCannot) {
    // No program for anything: the can-not-send texts, and nothing is opened.
    const std::string xdg = directory_ + "/xdg";
    // Empty config and data trees, with the system directories pointed at a missing path, leave no
    // scheme handlers, so the screen takes its can-not-send branches.
    std::filesystem::create_directories(xdg + "/config");
    std::filesystem::create_directories(xdg + "/data/applications");
    zv::testing::ScopedEnv config("XDG_CONFIG_HOME", (xdg + "/config").c_str());
    zv::testing::ScopedEnv configDirs("XDG_CONFIG_DIRS", (xdg + "/none").c_str());
    zv::testing::ScopedEnv dataHome("XDG_DATA_HOME", (xdg + "/data").c_str());
    zv::testing::ScopedEnv dataDirs("XDG_DATA_DIRS", (xdg + "/none").c_str());
    UrlCatcher catcher;
    // The catcher takes sms and mailto URLs, so nothing leaves the test process even once handlers
    // exist.
    QDesktopServices::setUrlHandler("sms", &catcher, "open");
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    WorkoutsViewController& workouts = screen();

    // Cancel raises no alert.
    workouts.actionSheet(AppResources::text("CANCEL"));
    EXPECT_TRUE(alerts_.shown().empty());
    workouts.actionSheet(AppResources::text("SHARE_MESSAGE"));
    workouts.actionSheet(AppResources::text("SHARE_EMAIL"));
    ASSERT_EQ(alerts_.shown().size(), 2u);
    EXPECT_EQ(alerts_.shown()[0].message, AppResources::text("SHARE_MESSAGE_CAN_NOT_SEND").toStdString());
    EXPECT_EQ(alerts_.shown()[1].message, AppResources::text("SHARE_MAIL_CAN_NOT_SEND").toStdString());
    EXPECT_TRUE(catcher.opened.empty());

    // Programs for both.
    std::ofstream(xdg + "/config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/sms=texts.desktop\nx-scheme-handler/mailto=mail.desktop\n";
    // Once mimeapps.list names handlers for both schemes, the screen opens URLs instead of
    // alerting.
    alerts_.clearShown();
    workouts.actionSheet(AppResources::text("SHARE_MESSAGE"));
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0].scheme(), "sms");
    EXPECT_EQ(QUrlQuery(catcher.opened[0]).queryItemValue("body", QUrl::FullyDecoded), AppResources::text("SHARE_BODY"));
    // Sending a message also shows the shared prompt view with the sent text.
    EXPECT_TRUE(PromptView::promtViewInstance().isShown());
    EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::text("SEND_MESSGAE_RESULT_SEND"));

    workouts.actionSheet(AppResources::text("SHARE_EMAIL"));
    ASSERT_EQ(catcher.opened.size(), 2u);
    const QUrl mail = catcher.opened[1];
    EXPECT_EQ(mail.scheme(), "mailto");
    // The mailto URL has no recipient path; subject and body are query items, and the body names
    // the summary picture saved in the fixture's directory, which must load as an image.
    EXPECT_TRUE(mail.path().isEmpty());
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), AppResources::text("SHARE_EMAIL_TITLE"));
    const QString picture = QString::fromStdString(directory_) + "/" + WorkoutsViewController::kSummaryPictureName;
    EXPECT_TRUE(QUrlQuery(mail).queryItemValue("body", QUrl::FullyDecoded).contains(picture));
    EXPECT_FALSE(QImage(picture).isNull());

    workouts.actionSheet(AppResources::text("SHARE_FEEDBACK"));
    ASSERT_EQ(catcher.opened.size(), 3u);
    // Feedback reaches the mailto handler with kFeedbackAddress as the path and, now that handlers
    // exist, raises no alert.
    EXPECT_EQ(catcher.opened[2].path(), WorkoutsViewController::kFeedbackAddress);
    EXPECT_TRUE(alerts_.shown().empty());
    // Both handlers are unset so they do not reach beyond this test.
    QDesktopServices::unsetUrlHandler("sms");
    QDesktopServices::unsetUrlHandler("mailto");
}

}  // namespace
}  // namespace zv::app

#include "WorkoutsViewControllerTest.moc"

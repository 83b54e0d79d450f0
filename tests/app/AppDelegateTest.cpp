/*
 * Tests the application delegate through the shell fixture: launch() starts it, and
 * storeSignedInProfile beforehand decides whether it opens the sign-in stack or the tab set.
 * Checks cover whether a fitness tracker exists, the version check that appears only after
 * kVersionCheckDelayMilliseconds and only when signed in, Ctrl plus digit tab selection, and the
 * order of teardown on sign-out followed by a fresh sign-in. They also cover foreground tracking
 * on minimise and restore, and the update alert that the delegate raises from a parsed version
 * list.
 */
#include <QKeyEvent>
#include <QMessageBox>

#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/VersionOffer.h"
#include "platform/Paths.h"

namespace zv::app {
namespace {

using testing::ShellFixture;
using AppDelegateTest = ShellFixture;

// With no stored profile, launch must create Me.plist and the store but stop at sign-in, with no
// tab set.
TEST_F(AppDelegateTest, FirstStartShowsSignInWithoutTrackerOrVersionCheck) {
    Zelvan_FitnessAppDelegate& delegate = launch();

    EXPECT_TRUE(platform::Paths::exists(directory_ + "/Me.plist"));
    EXPECT_TRUE(platform::Paths::exists(storePath()));
    ASSERT_NE(delegate.signInNavVC(), nullptr);
    EXPECT_EQ(delegate.signInNavVC()->topViewController()->objectName(), "SignInViewController");
    EXPECT_EQ(delegate.rootTabBarController(), nullptr);
    // Saving while signed out must not bring a tracker into being.
    delegate.saveData();
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(motion::ZVFitnessTrackerManager::fitnessTracker(), nullptr);
    // The extra 200 ms lets a delayed check fire had one been scheduled, so a null manager here
    // shows that none was scheduled.
    QTest::qWait(Zelvan_FitnessAppDelegate::kVersionCheckDelayMilliseconds + 200);
    EXPECT_EQ(delegate.versionCheckManager(), nullptr);
}

// A stored profile makes launch build the tab set and a tracker whose check timer is already
// running.
TEST_F(AppDelegateTest, StoredProfileShowsEightTabsInOrderWithTrackerAndOneVersionCheck) {
    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();

    TabBarController* tabs = delegate.rootTabBarController();
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(motion::ZVFitnessTrackerManager::fitnessTracker(), nullptr);
    EXPECT_TRUE(motion::ZVFitnessTrackerManager::fitnessTracker()->checkTimerRunning());

    const char* const titles[] = {"NAV_TITLE_MYWORKOUT", "NAV_TITLE_ME_AND_FRIEND", "NAV_TITLE_ZELVAN_ZONE",
                                  "NAV_TITLE_FIND_PEOPLE", "NAV_TITLE_ABOUTZELVAN", "NAV_TITLE_ME",
                                  "NAV_TITLE_SETTING", "NAV_TITLE_ACCOUNT"};
    const char* const roots[] = {"WorkoutsViewController", "MetionsViewController", "MyMessageViewController",
                                 "FindPeopleViewController", "AboutZelvanViewController", "ProfileViewController",
                                 "SettingsViewController", "AccountManagerViewController"};
    // The titles and roots arrays hold eight entries each, so the loop may index them only when
    // the count equals kTabCount; ASSERT stops the test before any read past their end.
    ASSERT_EQ(tabs->count(), Zelvan_FitnessAppDelegate::kTabCount);
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tabs->viewController(i)->tabTitle(), AppResources::text(titles[i]));
        EXPECT_EQ(tabs->viewController(i)->topViewController()->objectName(), roots[i]);
        EXPECT_FALSE(tabs->viewController(i)->tabIcon().isNull());
    }

    // Just after launch the manager is still absent because the check is delayed; qWaitFor then
    // polls up to 3000 ms for it to appear.
    EXPECT_EQ(delegate.versionCheckManager(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.versionCheckManager() != nullptr; }, 3000));
}

TEST_F(AppDelegateTest, ControlDigitsPickTabsAndMoreListLeadsToTheRest) {
    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();
    QApplication::setActiveWindow(delegate.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate.window()));
    TabBarController* tabs = delegate.rootTabBarController();

    // Ctrl+8 down to Ctrl+1 select indexes 7 down to 0, so every key moves the selection away from
    // its previous value and a key that did nothing fails.
    for (int digit = 8; digit >= 1; --digit) {
        QTest::keyClick(delegate.window(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
        EXPECT_EQ(tabs->selectedIndex(), digit - 1);
    }
    auto* more = tabs->moreNavigationController();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->title(), AppResources::text("NAV_TITLE_MORE"));
}

TEST_F(AppDelegateTest, SignOutClearsEverythingAndSignInBuildsAFreshTabSetReusingTheVersionManager) {
    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();
    // The first check has to have run so that its manager can be compared with the one present
    // after the second sign-in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.versionCheckManager() != nullptr; }, 3000));
    const webclient::ZVVersionCheckManager* manager = delegate.versionCheckManager();
    // QPointer turns null when its object is destroyed, which lets the test see when the deferred
    // deletion happens.
    QPointer<TabBarController> firstTabs = delegate.rootTabBarController();
    QPointer<ZVNavigationController> about = delegate.aboutZelvanNavVC();
    bool announced = false;
    // The slot looks at state at the moment signingOut is emitted: tracker and tab set already
    // gone, account still present.
    QObject::connect(&delegate, &Zelvan_FitnessAppDelegate::signingOut, [&] {
        // By now nothing may tick into the account any more, and the screens are gone.
        announced = true;
        EXPECT_EQ(motion::ZVFitnessTrackerManager::fitnessTracker(), nullptr);
        EXPECT_EQ(delegate.rootTabBarController(), nullptr);
        EXPECT_NE(data::zvCurrentAccount(), nullptr);
    });

    delegate.clearData();

    EXPECT_TRUE(announced);
    EXPECT_EQ(data::zvCurrentAccount(), nullptr);
    EXPECT_EQ(data::zvDataModelShareInstance(), nullptr);
    EXPECT_FALSE(platform::Paths::exists(storePath()));
    // Deleted later, as it may have been asked to go from one of its own screens.
    EXPECT_FALSE(firstTabs.isNull());
    // Flushing DeferredDelete events runs the pending deleteLater calls, after which both guarded
    // pointers read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstTabs.isNull());
    EXPECT_TRUE(about.isNull());

    // After sign-out this shows sign-in again over a fresh account whose email is empty.
    delegate.displayViewController();
    ASSERT_NE(delegate.signInNavVC(), nullptr);
    EXPECT_EQ(delegate.rootTabBarController(), nullptr);
    EXPECT_NE(data::zvCurrentAccount(), nullptr);
    EXPECT_TRUE(data::zvCurrentAccount()->profile().email.empty());

    // The sign-in screen's success path.
    data::ZVProfile profile = data::zvCurrentAccount()->profile();
    profile.email = "bob@example.org";
    data::zvCurrentAccount()->saveProfile(profile);
    // Once the profile has an email, setupTabVC builds a tab set that is a new object, not the
    // deleted one.
    delegate.setupTabVC();
    ASSERT_NE(delegate.rootTabBarController(), nullptr);
    EXPECT_NE(delegate.rootTabBarController(), firstTabs.data());
    // After the delay the manager is the same object as before, so a second sign-in reuses it
    // rather than creating another.
    QTest::qWait(Zelvan_FitnessAppDelegate::kVersionCheckDelayMilliseconds + 200);
    EXPECT_EQ(delegate.versionCheckManager(), manager);
}

TEST_F(AppDelegateTest, MinimisingSavesAndRestoringComesBack) {
    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();
    ASSERT_TRUE(delegate.isInForeground());

    // processEvents delivers the window state change; minimised means background, no idle
    // inhibition, and a save that recorded no error.
    delegate.window()->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delegate.isInForeground());
    EXPECT_FALSE(delegate.idleInhibitor().isInhibiting());
    EXPECT_FALSE(data::zvDataModelShareInstance()->lastSaveError().has_value());

    delegate.window()->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.isInForeground());
}

// Each list goes straight to the delegate callback; only a version_number larger than the
// installed one raises an alert. In the first case the empty and unrelated items are passed over
// and "99.5" triggers; equal, smaller, empty-string and empty-list cases raise none.
TEST_F(AppDelegateTest, UpdateAlertOnlyForALargerOfferedNumber) {
    Zelvan_FitnessAppDelegate& delegate = launch();
    const std::string installed = VersionOffer::CFBundleVersion();
    struct Case {
        webclient::ParsedList list;
        bool alert;
    } cases[] = {
        {{{{"version_number", ""}}, {{"other", "x"}}, {{"version_number", "99.5"}}}, true},
        {{{{"version_number", installed}}}, false},
        {{{{"version_number", "0.5"}}}, false},
        {{{{"version_number", ""}}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        // Cleared per case, so the count checked below belongs to that case alone.
        alerts_.clearShown();
        delegate.zelvanActionDidFinishWithResult(c.list);
        ASSERT_EQ(alerts_.shown().size(), c.alert ? 1u : 0u);
        if (c.alert) {
            const platform::Alert& alert = alerts_.shown().front();
            EXPECT_TRUE(alert.title.empty());
            // The message is update_version_message formatted with the offered number, under an
            // empty title, with one OK button.
            EXPECT_EQ(alert.message, AppResources::format("update_version_message", "99.5").toStdString());
            EXPECT_NE(alert.message.find("99.5"), std::string::npos);
            EXPECT_EQ(alert.buttons, std::vector<std::string>{AppResources::text("OK").toStdString()});
        }
    }
    // A failed check says nothing.
    alerts_.clearShown();
    // A null error means the manager itself judged the answer a failure.
    delegate.zelvanActionDidFailWithResult(nullptr);
    EXPECT_TRUE(alerts_.shown().empty());
    // Closes any real message boxes left open on screen.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) box->close();
    }
}

}  // namespace
}  // namespace zv::app

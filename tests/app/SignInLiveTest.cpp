// Signing in, registering and signing out against the real service, run in the test process.
#if ZV_HAVE_LIVE_SERVICE

#include <QMessageBox>

#include "LiveShellFixture.h"
#include "app/AccountManagerViewController.h"
#include "app/AppResources.h"
#include "app/SignInViewController.h"
#include "app/SignUpViewController.h"
#include "common/LiveService.h"
#include "data/ZVDataModel.h"
#include "platform/CurlHttpTransport.h"
#include "platform/UserDefaults.h"

namespace zv::app {
namespace {

// Upper bound for every wait on the live service. qWaitFor returns as soon as its condition holds,
// so this only limits how long a hang takes to fail.
constexpr int kWaitMilliseconds = 15000;

// Builds on the live fixture, whose delegate_, alerts_ and service_ the tests use directly.
// registerMember runs before launch so the member already exists on the service when the app
// starts.
class SignInLiveTest : public testing::LiveShellFixture {
protected:

    // Returns null when the delegate has no sign-in navigation controller, as after a successful
    // sign-in, so waits can poll it safely between screens.
    SignInViewController* signInScreen() {
        return delegate_->signInNavVC()
                   ? qobject_cast<SignInViewController*>(delegate_->signInNavVC()->topViewController())
                   : nullptr;
    }

    // Types into the form as a user does and presses Enter in the password field.
    void signInAs(const QString& email, const QString& password) {
        SignInViewController* screen = signInScreen();
        ASSERT_NE(screen, nullptr);
        // Clearing first lets the helper run again on the same screen, as after a sign-out,
        // without appending to leftover text.
        screen->usernameCell()->textField()->clear();
        screen->passwordCell()->textField()->clear();
        QTest::keyClicks(screen->usernameCell()->textField(), email);
        QTest::keyClicks(screen->passwordCell()->textField(), password);
        // With both fields typed the button should be enabled; a fresh screen starts with it
        // disabled, as the registration test checks.
        EXPECT_TRUE(screen->signInButton()->isEnabled());
        // Return in the password field, not a button click, starts the attempt, so the keyboard
        // path is what gets exercised.
        QTest::keyClick(screen->passwordCell()->textField(), Qt::Key_Return);
    }

    // After an attempt that failed: the screen is idle again and nothing is kept.
    void expectNothingSignedIn() {
        SignInViewController* screen = signInScreen();
        ASSERT_NE(screen, nullptr);
        // Waiting until the screen stops signing in makes the checks below see the settled state
        // rather than a request still in flight.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isSigningIn(); }, kWaitMilliseconds));
        EXPECT_EQ(screen->promtView(), nullptr);
        EXPECT_TRUE(screen->registerBtn()->isEnabled());
        EXPECT_TRUE(screen->signInButton()->isEnabled());
        EXPECT_EQ(delegate_->rootTabBarController(), nullptr);
        // Both the in-memory credentials and the stored profile object must be empty for the
        // attempt to count as leaving nothing behind.
        const data::ZVAccount* account = data::zvCurrentAccount();
        ASSERT_NE(account, nullptr);
        EXPECT_TRUE(account->email().empty());
        EXPECT_TRUE(account->password().empty());
        EXPECT_TRUE(account->profile().email.empty());
        EXPECT_EQ(account->profileMO(), nullptr);
        // Going to the background writes nothing a next start would take for a sign-in.
        delegate_->applicationDidEnterBackground();
        // A separate account read from the shared data model shows what reached storage,
        // independent of the current account's memory.
        data::ZVAccount fresh(*data::zvDataModelShareInstance());
        fresh.fetchProfile();
        EXPECT_TRUE(fresh.profile().email.empty());
    }
};

// Registration alone must reach the main tab bar. The QPointer lets the test see the sign-in
// screen deleted afterwards.
TEST_F(SignInLiveTest, RegistrationSignsInByItselfAndOpensTheMainInterface) {
    launch();
    QPointer<SignInViewController> screen = signInScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->signInButton()->isEnabled());
    screen->registerNew();
    ASSERT_NE(screen->signUpNavigationController(), nullptr);
    auto* form = qobject_cast<SignUpViewController*>(screen->signUpNavigationController()->topViewController());
    ASSERT_NE(form, nullptr);
    // The email is typed with spaces and is expected back trimmed in the stored profile.
    form->emailCell()->valueTextField()->setText(" amy@example.com ");
    form->nameCell()->valueTextField()->setText("amy");
    form->passwordCell()->valueTextField()->setText("secret1");
    form->repeatPasswordCell()->valueTextField()->setText("secret1");
    form->heightCell()->valueTextField()->setText("168");
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_->rootTabBarController() != nullptr; }, kWaitMilliseconds));
    // The streamed message is evaluated only when the expectation fails, so front() is read only
    // when an alert exists.
    EXPECT_TRUE(alerts_.shown().empty()) << alerts_.shown().front().message;
    const data::ZVAccount* account = data::zvCurrentAccount();
    ASSERT_NE(account->profileMO(), nullptr);
    EXPECT_EQ(account->profile().email, "amy@example.com");
    EXPECT_EQ(account->profile().nickNameP, "amy");
    EXPECT_EQ(account->profile().heightP, 168);
    EXPECT_FALSE(account->profile().id.empty());
    EXPECT_EQ(account->password(), "secret1");
    // The password went from the form to the sign-in in memory, never into the defaults.
    for (const char* key : {"sign_up_email", "sign_up_password"}) {
        EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().stringForKey(key).has_value()) << key;
    }
    // The sign-in screen has left, its form with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null only after the deferred deletes sent just above have run.
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(delegate_->signInNavVC(), nullptr);
}

// Registering an address the service already has: the service's refusal text reaches the alert,
// the sign-up form stays open, and the sign-in screen stays idle with an empty username.
TEST_F(SignInLiveTest, ARefusedRegistrationKeepsTheFormAndSignsNothingIn) {
    registerMember("amy@example.com", "secret1", "amy");
    launch();
    SignInViewController* screen = signInScreen();
    screen->registerNew();
    auto* form = qobject_cast<SignUpViewController*>(screen->signUpNavigationController()->topViewController());
    form->emailCell()->valueTextField()->setText("amy@example.com");
    form->nameCell()->valueTextField()->setText("amy two");
    form->passwordCell()->valueTextField()->setText("secret2");
    form->repeatPasswordCell()->valueTextField()->setText("secret2");
    // submitToSignUp is called directly rather than clicking the button, and the height is left
    // empty.
    form->submitToSignUp();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts_.shown().empty(); }, kWaitMilliseconds));
    EXPECT_EQ(alerts_.shown().front().message, "this e-mail address is already registered");
    EXPECT_NE(screen->signUpNavigationController(), nullptr);
    EXPECT_FALSE(screen->isSigningIn());
    EXPECT_TRUE(screen->usernameCell()->textField()->text().isEmpty());
}

// The alert carries the service's own reason with a single OK button, and the shared helper then
// checks that nothing was kept.
TEST_F(SignInLiveTest, AWrongPasswordShowsTheServiceReasonAndStoresNothing) {
    registerMember("amy@example.com", "secret1", "amy");
    launch();
    signInAs("amy@example.com", "not-her-password");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts_.shown().empty(); }, kWaitMilliseconds));
    EXPECT_EQ(alerts_.shown().front().message, "wrong user name or password");
    EXPECT_EQ(alerts_.shown().front().buttons, std::vector<std::string>{AppResources::text("OK").toStdString()});
    expectNothingSignedIn();
}

TEST_F(SignInLiveTest, AStoppedServiceShowsTheConnectionAlertAndStoresNothing) {
    launch();
    // Stopping the service after launch makes the request fail at the connection, so the app's
    // generic request-error text is shown instead of a service reason.
    service_.stop();
    signInAs("amy@example.com", "secret1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts_.shown().empty(); }, kWaitMilliseconds));
    EXPECT_EQ(alerts_.shown().front().message, AppResources::text("UN_KNOW_REQUEST_ERROE").toStdString());
    expectNothingSignedIn();
}

// Signs in as one member, saves activity, cancels and then confirms sign-out, and signs in as a
// second member, checking that no profile, records or step count carry over.
TEST_F(SignInLiveTest, SignOutThenSignInAsAnotherLeavesNothingOfTheFirst) {
    registerMember("amy@example.com", "secret1", "amy");
    registerMember("bob@example.com", "secret2", "bob");
    launch();
    signInAs("amy@example.com", "secret1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_->rootTabBarController() != nullptr; }, kWaitMilliseconds));
    // One minute record of 500 steps is saved under the first account; the size check confirms it
    // counts as current before sign-out.
    data::ADByMins walk;
    walk.aMinsStepsCounts = 500;
    data::zvCurrentAccount()->saveAdByMins(walk);
    ASSERT_EQ(data::zvCurrentAccount()->filterCurrentAdmins().size(), 1u);

    TabBarController* tabs = delegate_->rootTabBarController();
    // The cast below checks that tab 7 holds the account manager as its top view controller.
    tabs->setSelectedIndex(7);
    auto* account = qobject_cast<AccountManagerViewController*>(delegate_->rootTabBarController()
                                                                    ->viewController(7)
                                                                    ->topViewController());
    ASSERT_NE(account, nullptr);
    // Cancel leaves everything as it was; OK signs out.
    QTest::mouseClick(account->signOutRow(), Qt::LeftButton);
    // Clicking the sign-out row must record exactly one confirmation alert with the presenter.
    ASSERT_EQ(alerts_.shown().size(), 1u);
    const platform::Alert confirm = alerts_.shown().front();
    EXPECT_EQ(confirm.title, AppResources::text("cancel_login_title").toStdString());
    ASSERT_TRUE(confirm.clicked);
    // Button 0 cancels. After waiting past the sign-out delay plus a margin, the same tab bar is
    // still root and no action sheet exists.
    confirm.clicked(0);
    QTest::qWait(AccountManagerViewController::kSignInDelayMilliseconds + 100);
    EXPECT_EQ(delegate_->rootTabBarController(), tabs);
    EXPECT_EQ(account->actionSheet(), nullptr);
    // Button 1 confirms. The action sheet appears at once, but the sign-in screen appears only
    // later, hence the wait.
    confirm.clicked(1);
    EXPECT_NE(account->actionSheet(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return signInScreen() != nullptr; }, kWaitMilliseconds));
    EXPECT_EQ(delegate_->rootTabBarController(), nullptr);
    // The first member's profile and minute records are gone before the second member signs in.
    EXPECT_TRUE(data::zvCurrentAccount()->profile().email.empty());
    EXPECT_TRUE(data::zvCurrentAccount()->filterCurrentAdmins().empty());

    signInAs("bob@example.com", "secret2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_->rootTabBarController() != nullptr; }, kWaitMilliseconds));
    const data::ZVAccount* bob = data::zvCurrentAccount();
    EXPECT_EQ(bob->email(), "bob@example.com");
    EXPECT_EQ(bob->profile().nickNameP, "bob");
    EXPECT_EQ(bob->password(), "secret2");
    // Nothing from the first member leaks into the second account: no minute records and a zero
    // step count for today.
    EXPECT_TRUE(bob->filterCurrentAdmins().empty());
    EXPECT_EQ(bob->currentDayStepCount, 0);
}

}  // namespace
}  // namespace zv::app

#endif

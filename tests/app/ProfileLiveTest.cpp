// The profile screens against the real service, run in the test process.
#if ZV_HAVE_LIVE_SERVICE

#include <QTest>

#include "LiveShellFixture.h"
#include "app/AppResources.h"
#include "app/UnitText.h"
#include "app/MeItemEditViewController.h"
#include "app/MeViewController.h"
#include "app/ProfileViewController.h"
#include "app/PromptView.h"
#include "app/SocialScreens.h"
#include "app/TabBarController.h"

namespace zv::app {
namespace {

// Index of the Me tab in the root tab bar, used both to select it and to fetch its navigation
// stack.
constexpr int kMeTab = 5;

class ProfileLiveTest : public testing::LiveShellFixture {
protected:
    // Lin (zv1) signed in, Mei (zv2) registered too.
    void signedInAsLin() {
        // Both members exist on the live service before launch; afterwards the current account
        // gets the signed-in member's email and password.
        registerMember("lin@example.com", "secret1", "Lin");
        registerMember("mei@example.com", "secret1", "Mei");
        storeSignedInProfile("lin@example.com", "zv1");
        launch();
        data::zvCurrentAccount()->setEmail("lin@example.com", "secret1");
    }

    ZVNavigationController* meStack() { return delegate_->rootTabBarController()->viewController(kMeTab); }

    // Selects the Me tab on every call and remembers the profile screen found on top the first
    // time.
    ProfileViewController& me() {
        delegate_->rootTabBarController()->setSelectedIndex(kMeTab);
        if (!me_) me_ = qobject_cast<ProfileViewController*>(meStack()->topViewController());
        // The throw fails the running test, as googletest catches exceptions thrown in a test
        // body.
        if (!me_) throw std::runtime_error("no profile on the Me tab");
        return *me_;
    }

    template <class Screen>
    Screen& top(ZVNavigationController* stack) {
        auto* screen = qobject_cast<Screen*>(stack->topViewController());
        if (!screen) throw std::runtime_error("not the screen expected on top");
        return *screen;
    }

    // Gives the live service up to 15 s, then throws, failing the test.
    static void waitFor(const std::function<bool()>& done) {
        if (!QTest::qWaitFor(done, 15000)) throw std::runtime_error("no answer in time");
    }

    // Opens the editor of a row of the list, lets `edit` change it and saves it.
    template <class Edit>
    void editRow(MeViewController& list, int row, Edit edit) {
        list.tableViewDidSelectRow(row);
        auto& editor = top<MeItemEditViewController>(ZVNavigationController::of(&list));
        edit(editor);
        editor.saveButton()->click();
        // Runs pending deferred deletions now, so objects scheduled with deleteLater during the
        // save are gone before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ProfileViewController* me_ = nullptr;

    // Makes the second registered member follow the given member id through the service adapter,
    // bypassing the app's screens.
    void followAsMei(const char* memberId) {
        call([&](webclient::ZVAPIAdapter& adapter) { adapter.zvAPIAddFollowing(memberId, "mei@example.com", "secret1"); });
    }
};

// The relation goes 0, 1, 3, 2 as the signed-in member follows, is followed back (seen after a
// refresh) and unfollows. The button, the relation label and the stored follow flag change with
// it.
TEST_F(ProfileLiveTest, LinFollowsMeiWhoFollowsBackThenLinUnfollows) {
    signedInAsLin();
    delegate_->rootTabBarController()->setSelectedIndex(3);
    auto* screen = qobject_cast<ProfileViewController*>(SocialScreens::profile("zv2"));
    ASSERT_NE(screen, nullptr);
    delegate_->findPeopleNavVC()->pushViewController(screen);
    waitFor([&] { return screen->relation().has_value(); });
    EXPECT_EQ(screen->relation(), 0);
    EXPECT_EQ(screen->bannerView()->nameLabel()->text(), "Mei");
    EXPECT_EQ(screen->windowTitle(), "Mei");
    EXPECT_EQ(screen->followButton()->text(), AppResources::text("PROFILE_FOLLOW"));
    EXPECT_TRUE(screen->relationLabel()->isHidden());
    // The icon arrives separately from the profile, so it is waited for on its own.
    waitFor([&] { return !screen->iconImage().isNull(); });

    screen->followButton()->click();
    waitFor([&] { return screen->relation() == 1; });
    EXPECT_EQ(screen->followButton()->text(), AppResources::text("PROFILE_UNFOLLOW"));
    EXPECT_EQ(screen->relationLabel()->text(), AppResources::text("PROFILE_YOU_FOLLOW"));
    EXPECT_EQ(data::zvCurrentAccount()->getFollowById(std::string("2"))->f_self_following_flag, "True");

    followAsMei("1");
    screen->refreshAction();
    waitFor([&] { return screen->relation() == 3; });
    EXPECT_EQ(screen->profileOther().stat_followers, 1);
    EXPECT_EQ(screen->profileOther().stat_followings, 1);

    screen->followButton()->click();
    // Unfollowing asks first; the alert's button 1 confirms it.
    ASSERT_FALSE(alerts_.shown().empty());
    alerts_.shown().back().clicked(1);
    waitFor([&] { return screen->relation() == 2; });
    EXPECT_EQ(screen->followButton()->text(), AppResources::text("PROFILE_FOLLOW"));
    EXPECT_EQ(screen->relationLabel()->text(), AppResources::text("PROFILE_FOLLOWS_YOU"));
    EXPECT_EQ(data::zvCurrentAccount()->getFollowById(std::string("2"))->f_self_following_flag, "False");
}

// Stores a last-upload date locally, then refreshes and edits the own profile; neither the refresh
// nor the save may overwrite that date. A refused save has to leave the list and its edits in
// place and the account unchanged.
TEST_F(ProfileLiveTest, OwnProfileEditsRoundTripAndARefusedSaveKeepsTheEdits) {
    signedInAsLin();
    data::ZVAccount& account = *data::zvCurrentAccount();
    const platform::Date lastUpload{std::chrono::milliseconds(1'700'000'000'000)};
    data::ZVProfile stored = account.profile();
    stored.sport_upload_date = lastUpload;
    account.saveProfile(stored);

    ProfileViewController& profile = me();
    EXPECT_TRUE(profile.isSelf());
    profile.refreshAction();
    waitFor([&] { return !profile.isLoading(); });
    EXPECT_EQ(profile.profileOther().nickNameP, "Lin");
    EXPECT_EQ(account.profile().id, "1");
    EXPECT_EQ(account.profile().sport_upload_date, lastUpload) << "records not uploaded yet still go next time";
    EXPECT_EQ(account.email(), "lin@example.com");

    // On the own profile this button opens the edit list.
    profile.followButton()->click();
    auto& list = top<MeViewController>(meStack());
    editRow(list, 1, [](MeItemEditViewController& editor) { editor.segments()->button(1)->click(); });
    // Index 2 in row 8's picker makes row 9 show 35.0 in the weekly distance unit, saved as
    // goal_type 2 with a goal of 35.
    editRow(list, 8, [](MeItemEditViewController& editor) { editor.pickerColumns().front()->setCurrentIndex(2); });
    EXPECT_EQ(list.valueText(1), AppResources::text("女"));
    EXPECT_EQ(list.valueText(9), withUnit("35.0", AppResources::text("TEXT_WEEK_TARGET_DISTANCE_UNIT")));
    list.saveButton()->click();
    // A successful save pops the list back to the profile.
    waitFor([&] { return meStack()->depth() == 1; });
    EXPECT_EQ(account.profile().sexP, "女");
    EXPECT_EQ(account.profile().goal_type, 2);
    EXPECT_EQ(account.profile().weekGoalP, 35) << "the distance goal survives its round trip";
    EXPECT_EQ(account.profile().sport_upload_date, lastUpload);
    // Lets queued events reach the profile screen before its detail row is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(profile.detailText(0), AppResources::text("女"));

    // A nickname another member has is refused: the list stays with its edits and says so.
    profile.followButton()->click();
    auto& again = top<MeViewController>(meStack());
    editRow(again, 0, [](MeItemEditViewController& editor) { editor.textField()->setText("Mei"); });
    again.saveButton()->click();
    waitFor([&] { return !again.isSaving(); });
    // After the refusal the same list is still on top.
    EXPECT_EQ(&top<MeViewController>(meStack()), &again);
    EXPECT_EQ(again.profile().nickNameP, "Mei");
    EXPECT_EQ(again.valueText(0), "Mei");
    EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::text("PROFILE_NOT_SAVED"));
    EXPECT_EQ(account.profile().nickNameP, "Lin");
    EXPECT_EQ(account.email(), "lin@example.com");
    EXPECT_EQ(account.profile().email, "lin@example.com");
}

// Pictures of the profile screens in the process's language. The sex chosen is stored as
// the service's text in either language.
class ProfileScreenshotTest : public ProfileLiveTest {
protected:
    // Hands the window, a picture name and an optional callback to saveWindowPictures.
    void save(const QString& name, const std::function<void()>& atSize = {}) {
        testing::saveWindowPictures(*delegate_->window(), name, atSize);
    }
};

TEST_F(ProfileScreenshotTest, OtherAndOwnProfileListAndEditors) {
    signedInAsLin();
    followAsMei("1");
    // Gives the second member an about text with leading and trailing line breaks, and a location,
    // before that profile is opened.
    call([](webclient::ZVAPIAdapter& adapter) {
        adapter.zvAPIChangeProfile({{"username", "zv2"},
                                    {"password", "secret1"},
                                    {"content", "\nMorning runs by the lake.\nTea after.\n"},
                                    {"location", "Hangzhou"}});
    });
    delegate_->window()->show();
    delegate_->rootTabBarController()->setSelectedIndex(3);
    auto* other = qobject_cast<ProfileViewController*>(SocialScreens::profile("zv2"));
    delegate_->findPeopleNavVC()->pushViewController(other);
    // Waits for both the relation and the icon before the picture is taken.
    waitFor([&] { return other->relation().has_value() && !other->iconImage().isNull(); });
    save("profile-other");

    ProfileViewController& profile = me();
    profile.refreshAction();
    waitFor([&] { return !profile.isLoading() && !profile.iconImage().isNull(); });
    save("profile-own");

    profile.followButton()->click();
    auto& list = top<MeViewController>(meStack());
    // Segment 0 is the choice later expected stored as 男; row 5 gets a three-line text.
    editRow(list, 1, [](MeItemEditViewController& editor) { editor.segments()->button(0)->click(); });
    editRow(list, 5, [](MeItemEditViewController& editor) {
        editor.textView()->setPlainText("Walks to work.\nLikes hills.\nSwims on Sundays.");
    });
    save("profile-list");
    list.tableViewDidSelectRow(1);
    save("profile-edit-sex");
    meStack()->popViewController();
    list.tableViewDidSelectRow(3);
    save("profile-edit-height");
    meStack()->popViewController();
    // Row 9 gets text that is not a number; the refused save is handed to save() as its callback,
    // and a prompt must be showing afterwards.
    list.tableViewDidSelectRow(9);
    top<MeItemEditViewController>(meStack()).textField()->setText("zero");
    save("profile-edit-goal-refused", [&] { top<MeItemEditViewController>(meStack()).saveButton()->click(); });
    EXPECT_TRUE(PromptView::promtViewInstance().isShown());
    meStack()->popViewController();
    // Deletes the popped editor before the list is saved.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The sex chosen in row 1 is what reaches the account, and the list pops back to the profile.
    list.saveButton()->click();
    waitFor([&] { return meStack()->depth() == 1; });
    EXPECT_EQ(data::zvCurrentAccount()->profile().sexP, "男");
    EXPECT_EQ(profile.detailText(0), AppResources::text("男"));
}

}  // namespace
}  // namespace zv::app

#endif

// The profile screens on their own: the item editor's controls, and another member's
// profile against answers given by hand.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <set>

#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/UnitText.h"
#include "app/MeItemEditViewController.h"
#include "app/ProfileViewController.h"
#include "app/PromptView.h"
#include "app/ZVNavigationController.h"
#include "webclient/RecordingTransport.h"

namespace zv::app {
namespace {

// Puts an account whose own profile is username "zv1" with id "1" in place as the current account,
// so each screen built in these tests can tell the member's own profile from another's.
class ProfileScreensTest : public testing::ShellFixture {
protected:
    ProfileScreensTest() {
        data::ZVProfile own;
        own.username = "zv1";
        own.id = "1";
        account_.setEmail("lin@example.com", "secret1");
        account_.saveProfile(own);
        data::setZvCurrentAccount(&account_);
    }
    // The global pointer is cleared before account_ is destroyed, so nothing that runs after the
    // test can reach a dead account.
    ~ProfileScreensTest() override { data::setZvCurrentAccount(nullptr); }

    data::ZVAccount account_;
};

class ItemEditorTest : public ProfileScreensTest {
protected:
    // Reads each picker column's current row, left to right; a QComboBox with nothing selected
    // reports -1, which is how the refused cases show that nothing was preselected.
    std::vector<int> preselected(MeItemEditViewController& editor) {
        std::vector<int> rows;
        for (QComboBox* column : editor.pickerColumns()) rows.push_back(column->currentIndex());
        return rows;
    }
};

TEST_F(ItemEditorTest, DigitPickersPreselectOnlyRowsThatExistAndSaveWhatTheyShow) {
    struct Case {
        const char* field;
        int editType;
        std::int64_t value;
        std::vector<int> rows;  // empty: nothing preselected, and saving is refused
    };
    // The digits are split into columns. 175 gives hundreds 1, tens 7, units 5, and 65 gives 0, 6,
    // 5. For two digits, the first column takes the value divided by ten and the second the
    // remainder: 150 gives 15, 0 and 95 gives 9, 5. Nothing is preselected for 300 or -4, because
    // no row could show them. Goal type 5 is also refused, while type 1 selects row 1.
    const std::vector<Case> cases = {
        {"heightP", MeItemEditViewController::kThreeDigits, 175, {1, 7, 5}},
        {"weightP", MeItemEditViewController::kThreeDigits, 65, {0, 6, 5}},
        {"heightP", MeItemEditViewController::kThreeDigits, 300, {}},
        {"heightP", MeItemEditViewController::kThreeDigits, -4, {}},
        {"walkLengthP", MeItemEditViewController::kTwoDigits, 150, {15, 0}},
        {"runLengthP", MeItemEditViewController::kTwoDigits, 95, {9, 5}},
        {"goal_type", MeItemEditViewController::kGoalType, 1, {1}},
        {"goal_type", MeItemEditViewController::kGoalType, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        data::ZVProfile profile;
        // A goal is set beforehand so that a save which keeps the same goal type can be checked to
        // leave it untouched.
        profile.weekGoalP = 70000;
        profile.setValue(c.field, data::Value(c.value));
        MeItemEditViewController editor(c.editType, "title", c.field, profile);
        if (c.rows.empty()) {
            EXPECT_EQ(preselected(editor), std::vector<int>(editor.pickerColumns().size(), -1));
            EXPECT_FALSE(editor.saveAction());
            // Even a value that no row can show is left as it was when saving is refused.
            EXPECT_EQ(profile.properties_aps().at(c.field).toInt(), c.value) << "the old value stays";
            continue;
        }
        EXPECT_EQ(preselected(editor), c.rows);
        if (c.editType != MeItemEditViewController::kGoalType) {
            // Row 0 of the first column has no text, so 65 shows as " 65" and not "065".
            EXPECT_TRUE(editor.pickerColumns().front()->itemText(0).isEmpty()) << "leading zeros are blank";
        }
        ASSERT_TRUE(editor.saveAction());
        EXPECT_EQ(profile.properties_aps().at(c.field).toInt(), c.value);
        EXPECT_EQ(profile.weekGoalP, 70000) << "an unchanged goal type keeps the goal";
    }
}

// Moving the goal type from 1 to 2 replaces the old goal of 70000 with 35, the goal these tests
// expect for type 2.
TEST_F(ItemEditorTest, ANewGoalTypeTakesItsDefaultGoal) {
    data::ZVProfile profile;
    profile.goal_type = 1;
    profile.weekGoalP = 70000;
    MeItemEditViewController editor(MeItemEditViewController::kGoalType, "title", "goal_type", profile);
    editor.pickerColumns().front()->setCurrentIndex(2);
    ASSERT_TRUE(editor.saveAction());
    EXPECT_EQ(profile.goal_type, 2);
    EXPECT_EQ(profile.weekGoalP, 35);
}

TEST_F(ItemEditorTest, AWeeklyGoalThatIsNotAPositiveNumberIsRefused) {
    // The inputs cover an empty field, text, zero, a negative number, a fraction and a number too
    // big to hold. Each one is refused, the stored goal stays 3500, and the prompt shows the
    // not-positive message.
    for (const char* typed : {"", "abc", "0", "-3", "0.5", "1e999"}) {
        data::ZVProfile profile;
        profile.weekGoalP = 3500;
        MeItemEditViewController editor(MeItemEditViewController::kText, "title", "weekGoalP", profile);
        EXPECT_EQ(editor.textField()->text(), "3500");
        editor.textField()->setText(typed);
        EXPECT_FALSE(editor.saveAction()) << typed;
        EXPECT_EQ(profile.weekGoalP, 3500) << typed;
        EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::text("EDIT_GOAL_NOT_POSITIVE"));
    }
    data::ZVProfile profile;
    MeItemEditViewController editor(MeItemEditViewController::kText, "title", "weekGoalP", profile);
    // The spaces around the number are accepted, and the value saves as 42.
    editor.textField()->setText(" 42 ");
    ASSERT_TRUE(editor.saveAction());
    EXPECT_EQ(profile.weekGoalP, 42);
}

TEST_F(ItemEditorTest, SexIsStoredAsTheServicesTextWhateverTheLanguage) {
    struct Case {
        const char* stored;
        int checked;
        int choose;
        const char* written;
    };
    // Each case gives the stored text, the segment expected checked (-1 for none), the segment to
    // click (-1 for none) and the text expected afterwards. "Male" matches no segment, so nothing
    // starts checked, and choosing segment 0 writes "男". An empty value with no choice stays
    // empty.
    for (const Case& c : {Case{"男", 0, 1, "女"}, Case{"女", 1, 0, "男"}, Case{"Male", -1, 0, "男"}, Case{"", -1, -1, ""}}) {
        data::ZVProfile profile;
        profile.sexP = c.stored;
        MeItemEditViewController editor(MeItemEditViewController::kSex, "title", "sexP", profile);
        EXPECT_EQ(editor.segments()->checkedId(), c.checked) << c.stored;
        if (c.choose >= 0) editor.segments()->button(c.choose)->click();
        // Saving succeeds only when a segment was clicked.
        EXPECT_EQ(editor.saveAction(), c.choose >= 0);
        EXPECT_EQ(profile.sexP, c.written);
    }
}

// Another member's profile, with the service's answers given by hand.
class OtherProfileTest : public ProfileScreensTest {
protected:
    // transportScope_ sends the screens' HTTP requests to transport_ for as long as the fixture
    // lives. transport_ is declared first, so it is built before the scope and outlives it.
    OtherProfileTest() : transportScope_(transport_) {}

    // The one request in flight whose address or body names the method.
    std::shared_ptr<webclient::testing::RecordingTransport::Started> pending(const std::string& method) {
        std::shared_ptr<webclient::testing::RecordingTransport::Started> found;
        for (const auto& started : transport_.requests) {
            const auto& r = started->request;
            // Requests already answered or cancelled are skipped. A request matches when the
            // method appears anywhere in its address joined to its body; the function returns null
            // when nothing matches.
            if (!answered_.count(started.get()) && !started->cancelled &&
                (r.url + r.body).find(method) != std::string::npos) {
                // A second match fails the test, which catches a screen that sent the same request
                // twice.
                EXPECT_EQ(found, nullptr) << "two requests for " << method;
                found = started;
            }
        }
        return found;
    }
    void answer(const std::string& method, const std::string& body) {
        auto started = pending(method);
        ASSERT_NE(started, nullptr) << method;
        // The request is marked answered before its answer is delivered, so pending() no longer
        // finds it. processEvents then runs the callbacks the answer queued.
        answered_.insert(started.get());
        started->answer(body);
        QCoreApplication::processEvents();
    }
    // The profile of member "zv2" with id "2". The tests expect its goal and progress figures to
    // show as 35.0 and a full bar.
    static std::string profileXml(const std::string& icon) {
        return "<rsp stat=\"ok\"><name>Mei</name><username>zv2</username><id>2</id><icon>" + icon +
               "</icon><sex>女</sex><goal_type>2</goal_type><weekly_goal>35000</weekly_goal>"
               "<weekly_finish>140</weekly_finish><stat_followers>4</stat_followers></rsp>";
    }
    // Wraps a relation code for member id "2". The tests show that 3 reads as following both ways,
    // 1 as following and 0 as neither.
    static std::string relationXml(int relation) {
        return "<rsp stat=\"ok\"><Rep><id>2</id><relation>" + std::to_string(relation) + "</relation></Rep></rsp>";
    }
    // Waits for the parsed answer to reach the screen.
    static void settle(const std::function<bool()>& done) { ASSERT_TRUE(QTest::qWaitFor(done, 5000)); }

    webclient::testing::RecordingTransport transport_;
    platform::ScopedHttpTransport transportScope_;
    // These are raw addresses only. The shared pointers in transport_.requests keep each request
    // alive, so an address cannot be reused by a newer request.
    std::set<const webclient::testing::RecordingTransport::Started*> answered_;
};

TEST_F(OtherProfileTest, TheRelationIsAskedAfterTheProfileAndABrokenPictureIsTriedOnce) {
    // For another member the follow button stays hidden until the relation is known.
    ProfileViewController screen("zv2", false);
    EXPECT_FALSE(screen.isSelf());
    EXPECT_TRUE(screen.followButton()->isHidden());
    answer("zelvan.member.otherprofile", profileXml("http://pictures.example/mei.png"));
    settle([&] { return screen.profileOther().id == "2"; });
    EXPECT_EQ(screen.detailText(0), AppResources::text("女"));
    EXPECT_EQ(screen.detailText(5), withUnit("35.0", AppResources::text("TEXT_WEEK_TARGET_DISTANCE_UNIT")));
    EXPECT_EQ(screen.detailText(6), "100%");
    // The progress bar stops at 100 even though the finished figure passes the goal.
    EXPECT_EQ(screen.progressView()->value(), 100) << "the bar is clamped";
    EXPECT_EQ(screen.followersButton()->numberLabel()->text(), "4");

    // Both went out at once; the picture's failure holds nothing back and asks nothing again.
    answer("mei.png", "these bytes are no picture");
    answer("zelvan.follow.check", relationXml(3));
    settle([&] { return screen.relation().has_value(); });
    // No new picture request is pending after the failure, so a broken picture is not retried.
    EXPECT_EQ(pending("mei.png"), nullptr);
    EXPECT_TRUE(screen.iconImage().isNull());
    EXPECT_FALSE(screen.followButton()->isHidden());
    EXPECT_EQ(screen.followButton()->text(), AppResources::text("PROFILE_UNFOLLOW"));
    EXPECT_EQ(screen.relationLabel()->text(),
              AppResources::text("PROFILE_YOU_FOLLOW") + " · " + AppResources::text("PROFILE_FOLLOWS_YOU"));

    // A refresh is a new load: the relation is asked again, and the picture tried once more.
    screen.refreshAction();
    answer("zelvan.member.otherprofile", profileXml("http://pictures.example/mei.png"));
    settle([&] { return pending("zelvan.follow.check") != nullptr; });
    EXPECT_NE(pending("mei.png"), nullptr) << "a new load tries the picture once more";
}

TEST_F(OtherProfileTest, FollowChangesTheButtonOnlyWhenTheServiceConfirms) {
    // The cache says "following"; the relation shown says not: the relation decides.
    data::ZVFollow stale;
    stale.f_user_id = "2";
    stale.f_self_following_flag = "True";
    account_.saveFollow({stale});

    ProfileViewController screen("zv2", false);
    answer("zelvan.member.otherprofile", profileXml(""));
    settle([&] { return pending("zelvan.follow.check") != nullptr; });
    answer("zelvan.follow.check", relationXml(0));
    settle([&] { return screen.relation() == 0; });
    // The only requests are the profile and the relation; an empty icon address sends no picture
    // request.
    EXPECT_EQ(transport_.requests.size(), 2u) << "no picture is asked without an address";

    screen.followButton()->click();
    // The button stays disabled while the request runs, so a second click cannot send another.
    EXPECT_FALSE(screen.followButton()->isEnabled());
    // A failed answer keeps relation 0, puts the button back to "follow", enables it again and
    // shows the failure prompt.
    answer("zelvan.following.add", "<rsp stat=\"fail\"><err code=\"2\" msg=\"refused\" detail=\"\"></err></rsp>");
    EXPECT_EQ(screen.relation(), 0);
    EXPECT_EQ(screen.followButton()->text(), AppResources::text("PROFILE_FOLLOW"));
    EXPECT_TRUE(screen.followButton()->isEnabled());
    EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::text("PROFILE_FOLLOW_FAILED"));

    screen.followButton()->click();
    answer("zelvan.following.add", "<rsp stat=\"ok\"><relation>1</relation></rsp>");
    EXPECT_EQ(screen.relation(), 1);
    EXPECT_EQ(screen.followButton()->text(), AppResources::text("PROFILE_UNFOLLOW"));
    // Success rewrites the cached entry as following and fills in the nickname from the loaded
    // profile.
    EXPECT_EQ(account_.getFollowById(std::string("2"))->f_self_following_flag, "True");
    EXPECT_EQ(account_.getFollowById(std::string("2"))->f_nick_name, "Mei") << "the entry gains what it lacked";

    // Unfollowing asks first; the answer without a relation is read from the one shown.
    screen.followButton()->click();
    // Nothing is sent until the confirmation alert is answered with button 1.
    EXPECT_EQ(pending("zelvan.following.del"), nullptr);
    ASSERT_FALSE(alerts_.shown().empty());
    alerts_.shown().back().clicked(1);
    answer("zelvan.following.del", "<rsp stat=\"ok\"></rsp>");
    EXPECT_EQ(screen.relation(), 0);
    EXPECT_EQ(screen.followButton()->text(), AppResources::text("PROFILE_FOLLOW"));
    // The cached entry is set back to not following.
    EXPECT_EQ(account_.getFollowById(std::string("2"))->f_self_following_flag, "False");
}

TEST_F(OtherProfileTest, AGuestsOwnFollowButtonFollowsInsteadOfEditing) {
    // The member signed in is a guest viewing their own profile, so isSelf() holds.
    account_.setIsGuestValue(true);
    ZVNavigationController stack(new ProfileViewController("zv1", true));
    auto* own = qobject_cast<ProfileViewController*>(stack.topViewController());
    ASSERT_TRUE(own->isSelf());
    own->followButton()->click();
    // The stack depth stays at 1, and a follow request for the member's own id "1" goes out.
    EXPECT_EQ(stack.depth(), 1) << "no editor";
    const auto follow = pending("zelvan.following.add");
    ASSERT_NE(follow, nullptr);
    EXPECT_NE((follow->request.url + follow->request.body).find("following_id=1"), std::string::npos);
}

TEST_F(OtherProfileTest, AnEmptyUserNameIsNobodysOwnProfile) {
    // The account's own username is cleared, so it is empty just like the screen's username. An
    // empty name still does not count as the member's own profile, and the follow button stays
    // hidden.
    account_.profile().username.clear();
    ProfileViewController screen("", false);
    EXPECT_FALSE(screen.isSelf());
    EXPECT_TRUE(screen.followButton()->isHidden());
}

}  // namespace
}  // namespace zv::app

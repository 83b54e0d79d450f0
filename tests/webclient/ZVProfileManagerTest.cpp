/*
 * Tests the profile manager. profileFromItem and followFromItem turn parsed texts into numbers,
 * changeProfileParameters builds the parameters sent, and end-to-end calls read and change
 * profiles and follows against the fixture's service. Each end-to-end call goes through run, which
 * starts the call, spins the loop until the recording delegate's count rises and returns the
 * newest finished result. The last two tests show an error envelope raising an alert and an
 * unreachable service failing without one.
 */
#include <gtest/gtest.h>

#include "webclient/RecordingTransport.h"
#include "webclient/WebClientFixture.h"
#include "webclient/ZVProfileManager.h"

namespace zv::webclient {
namespace {

using testing::RecordingZelvanDelegate;
using Profiles = std::vector<data::ZVProfile>;
using Follows = std::vector<data::ZVFollow>;

TEST(ProfileMapping, ConvertsTheAnswersTexts) {
    struct Case {
        ParsedItem item;
        std::int64_t weekGoal, goalType, weight;
    };
    // With goal_type 2, a weekly goal of 12500 reads as 12 and -2500 as -2; with goal_type 1,
    // 12500 stays as is. A non-numeric goal_type reads 0. Weight truncates toward zero, 65.9 to 65
    // and -3.7 to -3, and a missing or non-numeric weight is 0.
    const std::vector<Case> cases = {
        {{{"goal_type", "2"}, {"weekly_goal", "12500"}, {"weight", "65.9"}}, 12, 2, 65},
        {{{"goal_type", "1"}, {"weekly_goal", "12500"}}, 12500, 1, 0},
        {{{"goal_type", "two"}, {"weekly_goal", "12500"}, {"weight", "-3.7"}}, 12500, 0, -3},
        {{{"goal_type", "2"}, {"weekly_goal", "-2500"}, {"weight", "x"}}, -2, 2, 0},
    };
    for (const Case& c : cases) {
        const data::ZVProfile p = ZVProfileManager::profileFromItem(c.item);
        EXPECT_EQ(p.weekGoalP, c.weekGoal);
        EXPECT_EQ(p.goal_type, c.goalType);
        EXPECT_EQ(p.weightP, c.weight);
    }
    // A leading space and trailing letters still yield the leading number 12, and a wholly
    // non-numeric level gives 0.
    const data::ZVProfile p = ZVProfileManager::profileFromItem(
        {{"name", "Lin"}, {"id", "7"}, {"stat_msg", " 12abc"}, {"step_length", "70"}, {"level", "zz"}});
    EXPECT_EQ(p.nickNameP, "Lin");
    EXPECT_EQ(p.id, "7");
    EXPECT_EQ(p.stat_msg, 12);
    EXPECT_EQ(p.walkLengthP, 70);
    EXPECT_EQ(p.level, 0);

    // Missing keys leave the friend state at 0 and the photo unset.
    const data::ZVFollow f = ZVProfileManager::followFromItem({{"user_id", "3"}, {"nick_name", "Mei"}});
    EXPECT_EQ(f.f_user_id, "3");
    EXPECT_EQ(f.f_friend_state, 0);
    EXPECT_EQ(f.f_photo, std::nullopt);
}

TEST(ProfileChange, SendsTheSexAsACodeAndTheBirthdayOnlyWhenItIsADate) {
    data::ZVProfile p;
    p.username = "zv1";
    p.goal_type = 2;
    p.weekGoalP = 35;
    struct Case {
        const char* sex;
        const char* birthday;
        const char* sexCode;
        const char* year;
        const char* month;
        const char* day;
    };
    // The two sex texts of the first cases map to codes 1 and 2; anything else, empty included,
    // maps to 0. The birthday is split into year, month and day only when it is a real
    // dash-separated date with two-digit month and day. A leap day in a leap year passes, one in a
    // common year does not, and slashes or single digits send no part.
    for (const Case& c : {Case{"男", "1990-03-07", "1", "1990", "3", "7"}, Case{"女", "2000-02-29", "2", "2000", "2", "29"},
                          Case{"Male", "", "0", nullptr, nullptr, nullptr},
                          Case{"", "1999-02-29", "0", nullptr, nullptr, nullptr},
                          Case{"女", "1990/03/07", "2", nullptr, nullptr, nullptr},
                          Case{"男", "1990-3-7", "1", nullptr, nullptr, nullptr}}) {
        p.sexP = c.sex;
        p.birthdayP = c.birthday;
        const ParameterDictionary sent = ZVProfileManager::changeProfileParameters(p);
        EXPECT_EQ(*sent.find("sex"), c.sexCode) << c.sex;
        // Returns the sent value for key, or null when the key was left out.
        auto part = [&](const char* key) { return sent.find(key) ? sent.find(key)->c_str() : nullptr; };
        for (auto [key, expected] : {std::pair{"birth_year", c.year}, {"birth_month", c.month}, {"birth_day", c.day}}) {
            if (expected) {
                EXPECT_STREQ(part(key), expected) << c.birthday;
            } else {
                EXPECT_EQ(part(key), nullptr) << c.birthday;
            }
        }
        // Goal and username are sent from the profile's fields whatever the sex and birthday.
        EXPECT_EQ(*sent.find("goal"), "35");
        EXPECT_EQ(*sent.find("username"), "zv1");
    }
}

class ProfileManagerTest : public testing::WebClientTest {
protected:
    // Unlike the message fixture, run does not expect zero failures.
    template <class Start>
    const ZelvanResult& run(Start start) {
        const std::size_t before = delegate.calls();
        start(manager);
        EXPECT_TRUE(loop.runUntil([&] { return delegate.calls() > before; }));
        return delegate.finished.back();
    }
    ZVProfileManager manager;
    RecordingZelvanDelegate delegate;
    void SetUp() override { manager.setDelegate(&delegate); }
};

TEST_F(ProfileManagerTest, ReadsAndChangesTheOwnProfile) {
    registerMember("lin@example.com", "secret1", "Lin");
    signIn("lin@example.com", "secret1");
    // The own profile comes back with the registered nickname and email and a height of 170 that
    // the test never set.
    auto profiles = std::get<Profiles>(run([](auto& m) { m.fetchSelfProfile(); }));
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].nickNameP, "Lin");
    EXPECT_EQ(profiles[0].email, "lin@example.com");
    EXPECT_EQ(profiles[0].heightP, 170);

    // The ampersand in the nickname returns unchanged, and weight 61.5 reads back truncated to 61.
    profiles = std::get<Profiles>(run([](auto& m) {
        m.changeProfile({{"nickname", "Lin & Co"}, {"myweight", "61.5"}, {"goal_type", "2"}, {"goal", "30"},
                         {"username", "zv1"}});
    }));
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].nickNameP, "Lin & Co");
    EXPECT_EQ(profiles[0].weightP, 61);
    EXPECT_EQ(profiles[0].weekGoalP, 30);

    // bindProduct reports the raw answer text, checked only for the ok status.
    const auto bound = std::get<std::string>(run([](auto& m) { m.bindProduct(); }));
    EXPECT_NE(bound.find("stat=\"ok\""), std::string::npos) << bound;
    EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ProfileManagerTest, FollowsListsAndChecksRelations) {
    registerMember("mei@example.com", "secret2", "Mei");
    registerMember("lin@example.com", "secret1", "Lin");
    signIn("mei@example.com", "secret2");
    // The id of the member signed in first is read from her own profile before switching to the
    // member who follows her.
    const std::string meiId = std::get<Profiles>(run([](auto& m) { m.fetchSelfProfile(); })).at(0).id;
    signIn("lin@example.com", "secret1");

    const auto followed = std::get<std::string>(run([&](auto& m) { m.addFollow(meiId); }));
    EXPECT_NE(followed.find("stat=\"ok\""), std::string::npos) << followed;
    // An empty first argument lists the signed-in member's follows: one, to the followed member,
    // by id and nickname.
    const auto follows = std::get<Follows>(run([](auto& m) { m.getFollowingList("", 1); }));
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0].f_user_id, meiId);
    EXPECT_EQ(follows[0].f_nick_name, "Mei");

    // The relation check answers with the raw parsed list.
    const auto relations = std::get<ParsedList>(run([&](auto& m) { m.judgeFollowing(meiId); }));
    ASSERT_EQ(relations.size(), 1u) << "the envelope entry is removed";

    // The profile under zv1 is the followed member's, now counting one follower.
    const auto others = std::get<Profiles>(run([](auto& m) { m.fetchOtherProfileForUser("zv1"); }));
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].nickNameP, "Mei");
    EXPECT_EQ(others[0].stat_followers, 1);

    run([&](auto& m) { m.deleteFollow(meiId); });
    // After unfollowing, the follow list is empty.
    EXPECT_TRUE(std::get<Follows>(run([](auto& m) { m.getFollowingList("", 1); })).empty());
    EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ProfileManagerTest, AnErrorAnswerShowsTheAlertAndReportsNothing) {
    testing::RecordingTransport transport;
    platform::ScopedHttpTransport scoped(transport);
    ZVProfileManager local;
    local.setDelegate(&delegate);
    local.getFollowerList("", 1);
    transport.requests.back()->answer("<rsp stat=\"fail\"><err code=\"2\" detail=\"no\"></err></rsp>");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    // The error envelope yields an empty follow list and one alert with the shown title.
    EXPECT_TRUE(delegate.last<Follows>().empty());
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].title, "请求错误");

    local.judgeFollowing("1");
    // A fail envelope without an err child arrives as a one-entry list holding its stat attribute.
    transport.requests.back()->answer("<rsp stat=\"fail\"></rsp>");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 2; }));
    const auto& list = delegate.last<ParsedList>();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("stat"), "fail");
}

TEST_F(ProfileManagerTest, AnUnreachableServiceFailsOnceAndShowsNothing) {
    signIn("lin@example.com", "secret1");
    // Stopping the service makes the next connection fail.
    service.stop();
    manager.fetchSelfProfile();
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    // Another 100 ms of running shows that no second failure arrives.
    loop.runFor(std::chrono::milliseconds(100));
    ASSERT_EQ(delegate.failed.size(), 1u);
    // The failure carries the platform's cannot-connect code, and no alert is shown.
    EXPECT_EQ(delegate.failed[0]->code, platform::kHttpErrorCannotConnectToHost);
    EXPECT_FALSE(manager.isSucced());
    EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace zv::webclient

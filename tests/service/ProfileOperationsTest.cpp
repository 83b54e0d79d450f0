/*
 * Tests the profile operations: the member's own detailed profile, the public profile, another
 * member's profile as seen by an asker, and changeprofile. ProfileTest writes follows, statuses
 * and comments straight into the tables to set up counters and relations. changed() posts a change
 * as zv1 with password secret1, so each test registers zv1 first. Refused changes are checked to
 * store nothing, including valid keys sent alongside them.
 */
#include "ServiceFixture.h"

namespace {

using zv::service::testing::AnswerDoc;
using zv::service::testing::ServiceTest;

class ProfileTest : public ServiceTest {
protected:
    // Runs a fixed statement on the service's own database, with no bound parameters.
    void sql(const std::string& statement) {
        auto db = service().pool().acquire();
        db->execute(statement, {});
    }
    // with() inserts the change into a multimap beside the credentials, so the change's keys are
    // sent next to them as one form.
    AnswerDoc changed(const Params& change) {
        return post("zelvan.member.changeprofile", with({{"username", "zv1"}, {"password", "secret1"}}, change));
    }
};

// The profile readers take every element by name from one flat item.
const char* const kProfileElements[] = {
    "name", "email", "username", "id", "icon", "url", "birth_day", "location", "content", "stat_msg",
    "stat_friends", "stat_followers", "stat_followings", "sex", "weight", "height", "level", "health_level",
    "bank_balance", "run_step_length", "step_length", "goal_type", "weekly_goal", "weekly_finish",
};

// Registration sends sex 2, height 170 and weight 55.5; the other values checked below are the
// defaults of a new account.
TEST_F(ProfileTest, OwnProfileHoldsEveryElementOnceWithTheNewAccountDefaults) {
    get("zelvan.member.register", {{"email", "lin@example.com"}, {"password", "secret1"}, {"name", "小林"},
                                   {"sex", "2"}, {"height", "170"}, {"weight", "55.5"}});
    const auto profile = get("zelvan.member.profile.detail", {{"username", "lin@example.com"}, {"password", "secret1"}});
    ASSERT_TRUE(profile.ok()) << profile.body();
    // "//" counts matches anywhere in the document, so an element repeated at any depth would
    // count 2.
    for (const char* name : kProfileElements) EXPECT_EQ(profile.count(std::string("//") + name), 1) << name;
    // The tests further down expect weekly_goal to be the goal sent times 1000, so the default of
    // 70000 matches a goal of 70.
    const std::pair<const char*, std::string> expected[] = {
        {"id", "1"}, {"username", "zv1"}, {"email", "lin@example.com"}, {"name", "小林"},
        {"icon", "http://127.0.0.1:" + std::to_string(port()) + "/media/avatar/1.png"},
        {"sex", "女"}, {"height", "170"}, {"weight", "55.5"}, {"goal_type", "1"}, {"weekly_goal", "70000"},
        {"weekly_finish", "0"}, {"level", "1"}, {"health_level", "0"}, {"bank_balance", "0"},
        {"birth_day", ""}, {"location", ""}, {"content", ""}, {"nearby", "0"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(profile.text(std::string("/rsp/") + name), value) << name;
}

// A follows B and B follows A, which makes one friend. A's followers are B and C, which makes 2,
// and A follows only B, which makes 1. A wrote statuses 10 and 11 and one comment, on status 12. C
// follows A without being followed back, so C has no friends and one following.
TEST_F(ProfileTest, CountersAreCountedFromTheRowsOfEveryTable) {
    registered("a@example.com", "A");
    registered("b@example.com", "B");
    registered("c@example.com", "C");
    // A and B follow each other; C follows A; A wrote two statuses and one comment.
    sql("INSERT INTO follows (follower_id, following_id, created_at) VALUES (1, 2, 0), (2, 1, 0), (3, 1, 0)");
    // The status ids are given explicitly so the comments can refer to them.
    sql("INSERT INTO statuses (id, member_id, content, created_at) VALUES (10, 1, 'x', 0), (11, 1, 'y', 0), "
        "(12, 2, 'z', 0)");
    sql("INSERT INTO comments (status_id, member_id, content, created_at) VALUES (12, 1, 'c', 0), (10, 2, 'd', 0)");
    const auto a = get("zelvan.member.profile.detail", {{"username", "zv1"}, {"password", "secret1"}});
    const std::pair<const char*, const char*> counts[] = {
        {"stat_msg", "2"}, {"stat_friends", "1"}, {"stat_followers", "2"}, {"stat_followings", "1"},
        {"stat_comments", "1"},
    };
    for (const auto& [name, value] : counts) EXPECT_EQ(a.text(std::string("/rsp/") + name), value) << name;
    const auto c = get("zelvan.member.profile.detail", {{"username", "zv3"}, {"password", "secret1"}});
    EXPECT_EQ(c.text("/rsp/stat_friends"), "0");
    EXPECT_EQ(c.text("/rsp/stat_followings"), "1");
}

// zv2 follows zv1, so for asker zv2 following is True. zv1 follows zv3, so for asker zv3 follower
// is True.
TEST_F(ProfileTest, AnotherMembersProfileHidesTheEmailAndTellsTheRelation) {
    registered("a@example.com", "A");
    registered("b@example.com", "B");
    registered("c@example.com", "C");
    sql("INSERT INTO follows (follower_id, following_id, created_at) VALUES (2, 1, 0), (1, 3, 0)");
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // asker, following (asker follows zv1), follower (zv1 follows asker)
        {"zv2", "True", "False"},
        {"zv3", "False", "True"},
    };
    for (const auto& [asker, following, follower] : cases) {
        const auto other = post("zelvan.member.otherprofile", {{"user", "zv1"}, {"username", asker}, {"password", "secret1"}});
        ASSERT_TRUE(other.ok()) << other.body();
        EXPECT_EQ(other.text("/rsp/name"), "A");
        // The email element is still present but empty, while nearby is left out entirely.
        EXPECT_EQ(other.text("/rsp/email"), "");
        EXPECT_EQ(other.count("/rsp/email"), 1);
        EXPECT_EQ(other.count("/rsp/nearby"), 0);
        EXPECT_EQ(other.text("/rsp/is_self_user"), "False");
        EXPECT_EQ(other.text("/rsp/self_following_flag"), following) << asker;
        EXPECT_EQ(other.text("/rsp/self_follower_flag"), follower) << asker;
    }
    // Asking for one's own profile through otherprofile does show the email.
    const auto self = post("zelvan.member.otherprofile", {{"user", "zv1"}, {"username", "zv1"}, {"password", "secret1"}});
    EXPECT_EQ(self.text("/rsp/email"), "a@example.com");
}

// otherprofile finds a member only by exact user name: zv2 does not exist, zv01 is not read as
// zv1, and an email is not accepted here. The public profile, by contrast, also takes an email.
TEST_F(ProfileTest, ProfilesOfMembersThatDoNotExistAreNotFound) {
    registered("a@example.com", "A");
    const Params asker{{"username", "zv1"}, {"password", "secret1"}};
    for (const std::string user : {"zv2", "zv01", "a@example.com", "nobody"}) {
        EXPECT_EQ(post("zelvan.member.otherprofile", with(asker, {{"user", user}})).errorCode(), 4) << user;
    }
    EXPECT_EQ(post("zelvan.member.otherprofile", {{"user", "zv1"}, {"username", "zv1"}, {"password", "wrong!!"}})
                  .errorCode(),
              2);
    // The public profile needs no password, so only the unknown name is refused.
    EXPECT_EQ(get("zelvan.member.profile", {{"username", "zv9"}}).errorCode(), 4);
    EXPECT_EQ(get("zelvan.member.profile.detail", {{"username", "zv1"}, {"password", "wrong!!"}}).errorCode(), 2);
}

// The public profile is found by user name or by email, but the email is always given empty.
TEST_F(ProfileTest, ThePublicProfileIsFoundByEitherNameWithoutTheEmail) {
    registered("a@example.com", "A");
    for (const std::string name : {"zv1", "a@example.com"}) {
        const auto profile = get("zelvan.member.profile", {{"username", name}});
        ASSERT_TRUE(profile.ok()) << profile.body();
        EXPECT_EQ(profile.text("/rsp/username"), "zv1");
        EXPECT_EQ(profile.text("/rsp/email"), "");
    }
}

// The year, month and day are stored as one date, zero-padded to "1990-04-01". nickname, myheight
// and myweight come back as name, height and weight. A goal of 30 with goal_type 2 gives
// weekly_goal 30000. Content with < > and & is returned unchanged as text.
TEST_F(ProfileTest, ChangesApplyOnlyToTheKeysSentInTheirStoredForms) {
    registered("a@example.com", "A");
    const auto answer = changed({{"nickname", "Ann & Co"}, {"birth_year", "1990"}, {"birth_month", "4"},
                                 {"birth_day", "1"}, {"sex", "2"}, {"content", "5k <every> morning"},
                                 {"myheight", "175"}, {"myweight", "65.9"}, {"step_length", "72"},
                                 {"run_step_length", "95"}, {"goal_type", "2"}, {"goal", "30"},
                                 {"location", "上海"}, {"nearby", "1"}});
    ASSERT_TRUE(answer.ok()) << answer.body();
    const std::pair<const char*, const char*> expected[] = {
        {"name", "Ann & Co"}, {"birth_day", "1990-04-01"}, {"sex", "女"}, {"content", "5k <every> morning"},
        {"height", "175"}, {"weight", "65.9"}, {"step_length", "72"}, {"run_step_length", "95"},
        {"goal_type", "2"}, {"weekly_goal", "30000"}, {"location", "上海"}, {"nearby", "1"},
        {"email", "a@example.com"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(answer.text(std::string("/rsp/") + name), value) << name;

    // Sex 0 is "nothing chosen"; missing keys and a missing birthday keep what is stored; a new
    // goal alone is read in the stored goal type's unit.
    const auto again = changed({{"sex", "0"}, {"goal", "12"}});
    EXPECT_EQ(again.text("/rsp/sex"), "女");
    EXPECT_EQ(again.text("/rsp/birth_day"), "1990-04-01");
    EXPECT_EQ(again.text("/rsp/weekly_goal"), "12000");
    EXPECT_EQ(again.text("/rsp/name"), "Ann & Co");
    // An empty content counts as a value sent, so it clears the stored text instead of keeping it.
    EXPECT_EQ(changed({{"content", ""}}).text("/rsp/content"), "");
}

// "bea" is refused with 7 because it equals Bea's nickname ignoring case. The range cases sit just
// past the bounds: heights of 49 and 251, weights of 19.9 and 300.1. A birthday is refused if it
// is impossible (30 February), has no day, or lies in the future; content of 513 characters is
// refused too.
TEST_F(ProfileTest, OutOfRangeOrTakenValuesAreRefusedAndChangeNothing) {
    registered("a@example.com", "A");
    registered("b@example.com", "Bea");
    const std::pair<Params, int> cases[] = {
        {{{"nickname", "bea"}}, 7},
        {{{"myheight", "49"}}, 1},
        {{{"myheight", "251"}}, 1},
        {{{"myweight", "19.9"}}, 1},
        {{{"myweight", "300.1"}}, 1},
        {{{"step_length", "19"}}, 1},
        {{{"run_step_length", "201"}}, 1},
        {{{"goal_type", "3"}}, 1},
        {{{"goal", "0"}}, 1},
        {{{"sex", "3"}}, 1},
        {{{"nearby", "2"}}, 1},
        {{{"birth_year", "1990"}, {"birth_month", "2"}, {"birth_day", "30"}}, 1},
        {{{"birth_year", "1990"}, {"birth_month", "2"}}, 1},
        {{{"birth_year", "2999"}, {"birth_month", "1"}, {"birth_day", "1"}}, 1},
        {{{"content", std::string(513, 'x')}}, 1},
    };
    for (const auto& [params, code] : cases) {
        // Valid keys beside the bad one must not be stored either.
        const auto answer = changed(with(params, {{"myheight", "180"}}));
        EXPECT_EQ(answer.errorCode(), code) << answer.body();
    }
    const auto profile = get("zelvan.member.profile.detail", {{"username", "zv1"}, {"password", "secret1"}});
    // registered() sends no height, so 0 is the untouched default.
    EXPECT_EQ(profile.text("/rsp/height"), "0");
    EXPECT_EQ(profile.text("/rsp/name"), "A");
    // Keeping one's own nickname, in another case, is no conflict.
    EXPECT_EQ(changed({{"nickname", "a"}}).text("/rsp/name"), "a");
}

}  // namespace

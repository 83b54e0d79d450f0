/*
 * Tests the following and follower methods through SocialTest. Members follow one another, and the
 * tests read back relation codes from zelvan.follow.check, the lists from following.show and
 * follower.show, and the error codes of refused requests. FollowTest's call sends a GET with the
 * caller's credentials, and relation reduces a follow.check for one id to its code. As the
 * assertions trace them, the codes are seen from the caller: 0 for no relation, 1 when the caller
 * follows the other, 2 when the other follows the caller, and 3 for both.
 */
#include <regex>

#include "SocialFixture.h"

namespace {

using zv::service::testing::AnswerDoc;
using zv::service::testing::SocialTest;

class FollowTest : public SocialTest {
protected:
    AnswerDoc call(const std::string& method, const Member& caller, const Params& params = {}) {
        return get(method, with(caller.credentials, params));
    }
    std::string relation(const Member& caller, const Member& other) {
        // follow.check answers one Rep element per id asked; with a single id, the only relation
        // element is the one read.
        return call("zelvan.follow.check", caller, {{"ids", other.id}}).text("/rsp/Rep/relation");
    }
};

TEST_F(FollowTest, RelationCodesFollowBothDirectionsAndFollowingTwiceChangesNothing) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    EXPECT_EQ(relation(lin, mei), "0");

    // following.add answers the new relation code. Adding again is accepted and still leaves a
    // single entry in the caller's following list.
    EXPECT_EQ(call("zelvan.following.add", lin, {{"following_id", mei.id}}).text("/rsp/relation"), "1");
    const AnswerDoc again = call("zelvan.following.add", lin, {{"following_id", mei.id}});
    ASSERT_TRUE(again.ok()) << again.body();
    EXPECT_EQ(again.text("/rsp/relation"), "1");
    EXPECT_EQ(call("zelvan.following.show", lin).count("/rsp/user"), 1);
    EXPECT_EQ(relation(lin, mei), "1");
    EXPECT_EQ(relation(mei, lin), "2");

    // Once mei follows back, the relation is 3 from either side.
    EXPECT_EQ(call("zelvan.following.add", mei, {{"following_id", lin.id}}).text("/rsp/relation"), "3");
    EXPECT_EQ(relation(lin, mei), "3");

    // Deleting falls back to 2 because mei still follows lin; a second delete is accepted and
    // leaves it at 2.
    EXPECT_EQ(call("zelvan.following.del", lin, {{"following_id", mei.id}}).text("/rsp/relation"), "2");
    EXPECT_EQ(call("zelvan.following.del", lin, {{"following_id", mei.id}}).text("/rsp/relation"), "2");
    EXPECT_EQ(relation(mei, lin), "1");
}

TEST_F(FollowTest, CheckAnswersEveryIdInTheOrderAsked) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    call("zelvan.following.add", lin, {{"following_id", mei.id}});

    // Ids are answered in the order given; the unknown id 999 and the caller's own id both get 0.
    const AnswerDoc answer = call("zelvan.follow.check", lin, {{"ids", "999," + lin.id + "," + mei.id}});
    EXPECT_EQ(column(answer, "Rep", "id"), (std::vector<std::string>{"999", lin.id, mei.id}));
    EXPECT_EQ(column(answer, "Rep", "relation"), (std::vector<std::string>{"0", "0", "1"}));
}

TEST_F(FollowTest, RefusedRequestsChangeNoRelation) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    // mei follows lin beforehand, so the follower list holds an entry that the refused requests
    // must not disturb.
    call("zelvan.following.add", mei, {{"following_id", lin.id}});
    // All cases run as lin. Acting on oneself gets 3 and an unknown id gets 4. An id of zero, a
    // malformed or missing id, an empty item in ids, and a negative id get 1. A member_name that
    // is unknown, written with a leading zero, or given as an email gets 4, so only the exact user
    // name finds a member.
    const struct {
        const char* method;
        Params params;
        int code;
    } cases[] = {
        {"zelvan.following.add", {{"following_id", lin.id}}, 3},
        {"zelvan.following.add", {{"following_id", "999"}}, 4},
        {"zelvan.following.add", {{"following_id", "0"}}, 1},
        {"zelvan.following.add", {{"following_id", "2x"}}, 1},
        {"zelvan.following.add", {}, 1},
        {"zelvan.following.del", {{"following_id", lin.id}}, 3},
        {"zelvan.follower.del", {{"following_id", lin.id}}, 3},
        {"zelvan.follower.del", {{"following_id", "999"}}, 4},
        {"zelvan.follow.check", {{"ids", mei.id + ",,1"}}, 1},
        {"zelvan.follow.check", {{"ids", "-1"}}, 1},
        {"zelvan.following.show", {{"member_name", "zv999"}}, 4},
        {"zelvan.following.show", {{"member_name", "zv0" + mei.id}}, 4},
        {"zelvan.follower.show", {{"member_name", "mei@example.com"}}, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.method, lin, c.params).errorCode(), c.code) << c.method;
    }
    // After the refusals lin follows no one, and mei is still the only follower.
    EXPECT_EQ(call("zelvan.following.show", lin).count("/rsp/user"), 0);
    EXPECT_EQ(column(call("zelvan.follower.show", lin), "user", "user_id"), std::vector<std::string>{mei.id});
    // A wrong password is refused with 2.
    EXPECT_EQ(get("zelvan.following.add", {{"username", "lin@example.com"}, {"password", "wrong1"},
                                           {"following_id", mei.id}})
                  .errorCode(),
              2);
}

TEST_F(FollowTest, ItemsOfAnotherMembersListCarryFlagsSeenFromTheCaller) {
    const Member lin = member("lin@example.com", "Lin");
    // mei's nickname holds XML special characters and must come back from follower.show as the
    // same text.
    const Member mei = member("mei@example.com", "Mei <&>");
    const Member tao = member("tao@example.com", "Tao");
    // Mei's followings, as Lin sees them: Tao (whom Lin follows) and Lin herself.
    call("zelvan.following.add", mei, {{"following_id", tao.id}});
    call("zelvan.following.add", mei, {{"following_id", lin.id}});
    call("zelvan.following.add", lin, {{"following_id", tao.id}});

    const AnswerDoc list = call("zelvan.following.show", lin, {{"member_name", mei.userName}, {"page", "1"}});
    ASSERT_EQ(list.count("/rsp/user"), 2) << list.body();
    // lin is expected first, then tao, although mei followed tao before lin, so lists put the
    // newest relation first. friend_state uses the caller's relation codes: 0 for lin itself,
    // which is also flagged by is_self_user, and 1 for tao, whom lin follows. The flags are the
    // strings True and False.
    const struct {
        std::string userId, userName, nickName, friendState, isSelf, followsCaller, callerFollows;
    } expected[] = {
        {lin.id, lin.userName, "Lin", "0", "True", "False", "False"},
        {tao.id, tao.userName, "Tao", "1", "False", "False", "True"},
    };
    for (int i = 0; i < 2; ++i) {
        const std::string item = "/rsp/user[" + std::to_string(i + 1) + "]/";
        EXPECT_EQ(list.text(item + "user_id"), expected[i].userId);
        EXPECT_EQ(list.text(item + "user_name"), expected[i].userName);
        EXPECT_EQ(list.text(item + "nick_name"), expected[i].nickName);
        EXPECT_EQ(list.text(item + "friend_state"), expected[i].friendState);
        EXPECT_EQ(list.text(item + "is_self_user"), expected[i].isSelf);
        EXPECT_EQ(list.text(item + "self_follower_flag"), expected[i].followsCaller);
        EXPECT_EQ(list.text(item + "self_following_flag"), expected[i].callerFollows);
        EXPECT_TRUE(std::regex_match(list.text(item + "create_time"),
                                     std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
        EXPECT_EQ(list.text(item + "photo").rfind("http://", 0), 0u);
        EXPECT_FALSE(list.text(item + "id").empty());
    }
    // No user element is nested inside another.
    EXPECT_EQ(list.count("//user/user"), 0);

    // Tao's followers, as Mei sees them: Lin, whom Mei follows, then Mei herself.
    const AnswerDoc followers = call("zelvan.follower.show", mei, {{"member_name", tao.userName}});
    // tao's followers come as lin, then mei, newest relation first again.
    EXPECT_EQ(column(followers, "user", "user_id"), (std::vector<std::string>{lin.id, mei.id}));
    EXPECT_EQ(column(followers, "user", "friend_state"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(column(followers, "user", "self_following_flag"), (std::vector<std::string>{"True", "False"}));
    EXPECT_EQ(column(followers, "user", "is_self_user"), (std::vector<std::string>{"False", "True"}));
    // Lin's followers, as Lin sees them: Mei follows her.
    const AnswerDoc own = call("zelvan.follower.show", lin);
    EXPECT_EQ(own.text("/rsp/user/nick_name"), "Mei <&>");
    // From lin's side, mei follows lin but not the reverse, so friend_state is 2 and
    // self_follower_flag is True.
    EXPECT_EQ(own.text("/rsp/user/friend_state"), "2");
    EXPECT_EQ(own.text("/rsp/user/self_follower_flag"), "True");
}

TEST_F(FollowTest, RemovingAFollowerTouchesOnlyTheRelationToTheCaller) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const Member tao = member("tao@example.com", "Tao");
    call("zelvan.following.add", tao, {{"following_id", lin.id}});
    call("zelvan.following.add", tao, {{"following_id", mei.id}});
    call("zelvan.following.add", lin, {{"following_id", tao.id}});

    // Mei does not follow Lin: asking to remove her is answered, and nothing else goes.
    ASSERT_TRUE(call("zelvan.follower.del", lin, {{"following_id", mei.id}}).ok());
    EXPECT_EQ(column(call("zelvan.follower.show", lin), "user", "user_id"), std::vector<std::string>{tao.id});

    // Removing tao as lin's follower ends only tao's following of lin: tao still follows mei, and
    // lin still follows tao, so the relation stays 1.
    ASSERT_TRUE(call("zelvan.follower.del", lin, {{"following_id", tao.id}}).ok());
    EXPECT_EQ(call("zelvan.follower.show", lin).count("/rsp/user"), 0);
    EXPECT_EQ(column(call("zelvan.follower.show", mei), "user", "user_id"), std::vector<std::string>{tao.id});
    EXPECT_EQ(relation(lin, tao), "1");
}

TEST_F(FollowTest, PagedListsHoldTwentyAndPagesPastTheEndAreEmpty) {
    const Member lin = member("lin@example.com", "Lin");
    // 21 members follow lin, one more than a page of 20.
    for (int i = 0; i < 21; ++i) {
        const Member fan = member("fan" + std::to_string(i) + "@example.com", "Fan" + std::to_string(i));
        call("zelvan.following.add", fan, {{"following_id", lin.id}});
    }
    // No page gives all 21, page 0 falls back to page 1, and page 3 lies past the end and is
    // empty.
    const struct {
        Params params;
        int items;
    } cases[] = {
        {{}, 21}, {{{"page", "1"}}, 20}, {{{"page", "2"}}, 1}, {{{"page", "3"}}, 0}, {{{"page", "0"}}, 20},
    };
    for (const auto& c : cases) {
        const AnswerDoc answer = call("zelvan.follower.show", lin, c.params);
        EXPECT_TRUE(answer.ok()) << answer.body();
        EXPECT_EQ(answer.count("/rsp/user"), c.items) << answer.body();
    }
    // Newest relation first.
    EXPECT_EQ(call("zelvan.follower.show", lin, {{"page", "1"}}).text("/rsp/user[1]/nick_name"), "Fan20");
}

}  // namespace

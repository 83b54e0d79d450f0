/*
 * Exercises the comment methods through the SocialTest fixture. Each test signs members up, posts
 * statuses and comments, and then reads the results back through zelvan.comment.list, to_me,
 * from_me and zelvan.status.one to check what was stored. CommentTest sends GETs with a member's
 * credentials and reduces an answer to the ids of its comment items, in answer order. Refused
 * requests are checked by error code and then by showing that the lists stayed as they were. The
 * expected id vectors are written newest first, which is the order every list answer is checked
 * against.
 */
#include <algorithm>
#include <regex>

#include "SocialFixture.h"

namespace {

using zv::service::testing::AnswerDoc;
using zv::service::testing::SocialTest;

class CommentTest : public SocialTest {
protected:
    // Merges the caller's credentials into params and sends the method as a GET; reads and deletes
    // go through here, while adds use post.
    AnswerDoc call(const std::string& method, const Member& caller, const Params& params = {}) {
        return get(method, with(caller.credentials, params));
    }
    // Takes the id child of each comment item in document order, so comparing with a vector checks
    // both which comments came back and their newest-first order.
    std::vector<std::string> commentIds(const std::string& method, const Member& caller, const Params& params = {}) {
        return column(call(method, caller, params), "comment", "id");
    }
};

TEST_F(CommentTest, PostedCommentIsListedWithEveryElementClientsRead) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "小红");
    const std::string status = postStatus(lin, "5 km");
    // The content mixes a percent sign, a plus, an angle bracket and non-ASCII text, all of which
    // must survive form encoding; the list below reads the < back as the literal text &lt;, so the
    // content reaches clients escaped rather than as markup.
    const AnswerDoc added =
        post("zelvan.comment.add", with(mei.credentials, {{"entry_id", status}, {"content", "Nice 100% + <3 加油"}}));
    ASSERT_TRUE(added.ok()) << added.body();

    const AnswerDoc list = call("zelvan.comment.list", lin, {{"entry_id", status}, {"page", "1"}});
    ASSERT_EQ(list.count("/rsp/comment"), 1) << list.body();
    EXPECT_EQ(list.text("/rsp/comment/id"), added.text("/rsp/id"));
    EXPECT_EQ(list.text("/rsp/comment/entry_id"), status);
    EXPECT_EQ(list.text("/rsp/comment/content"), "Nice 100% + &lt;3 加油");
    // create_time must be a four-digit year, month and day, then a 24-hour clock, with no zone and
    // no fraction of a second.
    EXPECT_TRUE(std::regex_match(list.text("/rsp/comment/create_time"),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(list.text("/rsp/comment/user_name"), mei.userName);
    EXPECT_EQ(list.text("/rsp/comment/nick_name"), "小红");
    EXPECT_EQ(list.text("/rsp/comment/photo").rfind("http://", 0), 0u);
    EXPECT_EQ(list.text("/rsp/comment/delete_flag"), "0");
    // A reply never nests another comment element inside a comment.
    EXPECT_EQ(list.count("/rsp/comment/comment"), 0);
    // Adding the comment also raised the status's comments_count to one.
    EXPECT_EQ(call("zelvan.status.one", lin, {{"entry_id", status}}).text("/rsp/status/comments_count"), "1");
}

TEST_F(CommentTest, RefusedCommentsStoreNothing) {
    const Member lin = member("lin@example.com", "Lin");
    const std::string status = postStatus(lin, "5 km");
    // Each case pairs its parameters with the expected error code: an unknown entry id gets 4,
    // while content of 141 characters, empty content, missing content and a non-numeric entry id
    // each get 1.
    const std::pair<Params, int> cases[] = {
        {{{"entry_id", "999"}, {"content", "hi"}}, 4},
        {{{"entry_id", status}, {"content", std::string(141, 'a')}}, 1},
        {{{"entry_id", status}, {"content", ""}}, 1},
        {{{"entry_id", status}}, 1},
        {{{"entry_id", "x"}, {"content", "hi"}}, 1},
    };
    for (const auto& [params, code] : cases) {
        EXPECT_EQ(post("zelvan.comment.add", with(lin.credentials, params)).errorCode(), code);
    }
    // None of the refused adds stored a comment, and listing an unknown entry fails with the same
    // code 4 as adding to it.
    EXPECT_EQ(call("zelvan.comment.list", lin, {{"entry_id", status}}).count("/rsp/comment"), 0);
    EXPECT_EQ(call("zelvan.comment.list", lin, {{"entry_id", "999"}}).errorCode(), 4);
}

TEST_F(CommentTest, TheCommenterAndTheStatusAuthorMayDeleteNobodyElse) {
    const Member author = member("lin@example.com", "Lin");
    const Member commenter = member("mei@example.com", "Mei");
    const Member stranger = member("tao@example.com", "Tao");
    const std::string status = postStatus(author, "5 km");
    const std::string otherStatus = postStatus(author, "10 km");

    const std::string first = postComment(commenter, status, "one");
    // The stranger is neither the commenter nor the author, so the delete on the right status is
    // refused with 3. A real comment under the wrong status answers 4, like an unknown comment id,
    // so the pairing of entry and comment is checked. A missing comment_id gives 1.
    const std::pair<Params, int> refused[] = {
        {{{"entry_id", status}, {"comment_id", first}}, 3},
        {{{"entry_id", otherStatus}, {"comment_id", first}}, 4},
        {{{"entry_id", status}, {"comment_id", "999"}}, 4},
        {{{"entry_id", status}}, 1},
    };
    for (const auto& [params, code] : refused) {
        EXPECT_EQ(call("zelvan.comment.del", stranger, params).errorCode(), code);
    }
    // The refused deletes left the first comment in place.
    EXPECT_EQ(commentIds("zelvan.comment.list", stranger, {{"entry_id", status}}), std::vector<std::string>{first});

    const std::string second = postComment(commenter, status, "two");
    // The commenter deletes the first comment and the author the second, which covers both
    // permitted roles; each answer echoes the id it removed.
    for (const Member* deleter : {&commenter, &author}) {
        const std::string id = deleter == &commenter ? first : second;
        const AnswerDoc deleted = call("zelvan.comment.del", *deleter, {{"entry_id", status}, {"comment_id", id}});
        ASSERT_TRUE(deleted.ok()) << deleted.body();
        EXPECT_EQ(deleted.text("/rsp/id"), id);
    }
    EXPECT_EQ(call("zelvan.comment.list", author, {{"entry_id", status}}).count("/rsp/comment"), 0);
}

TEST_F(CommentTest, ToMeHoldsOthersCommentsOnMyStatusesAndFromMeMyOwn) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const Member tao = member("tao@example.com", "Tao");
    const std::string linStatus = postStatus(lin, "5 km");
    const std::string meiStatus = postStatus(mei, "10 km");
    const std::string meiOnLin = postComment(mei, linStatus, "great");
    const std::string linOnLin = postComment(lin, linStatus, "thanks");
    const std::string taoOnMei = postComment(tao, meiStatus, "wow");
    const std::string linOnMei = postComment(lin, meiStatus, "you too");
    const std::string taoOnLin = postComment(tao, linStatus, "me too");

    // The expected ids are newest first. to_me leaves out a member's own comments on their own
    // statuses, so linOnLin is absent from lin's list, while from_me includes it.
    const struct {
        const char* method;
        const Member& caller;
        std::vector<std::string> ids;
    } cases[] = {
        {"zelvan.comment.to_me", lin, {taoOnLin, meiOnLin}},
        {"zelvan.comment.to_me", mei, {linOnMei, taoOnMei}},
        {"zelvan.comment.to_me", tao, {}},
        {"zelvan.comment.from_me", lin, {linOnMei, linOnLin}},
        {"zelvan.comment.from_me", tao, {taoOnLin, taoOnMei}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commentIds(c.method, c.caller), c.ids) << c.method << " " << c.caller.userName;
        // Page 1 gives the same lists as no page, because every list here is far below the page
        // size.
        EXPECT_EQ(commentIds(c.method, c.caller, {{"page", "1"}}), c.ids) << c.method << " " << c.caller.userName;
    }
}

TEST_F(CommentTest, PagedListsHoldTwentyAndUnpagedListsHoldAll) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const std::string status = postStatus(lin, "5 km");
    std::vector<std::string> newestFirst;
    // Inserting at the front keeps newestFirst ordered newest first: index 0 holds comment 20 and
    // index 20 holds comment 0.
    for (int i = 0; i < 21; ++i) newestFirst.insert(newestFirst.begin(), postComment(mei, status, std::to_string(i)));

    // from and to give a half-open slice of newestFirst. Page 1 is [0,20), page 2 is [20,21), page
    // 3 is empty, a negative page falls back to the first page, and no page returns all 21. to_me
    // for lin covers the same comments, because mei commented only on lin's status.
    const struct {
        const char* method;
        Params params;
        std::size_t from, to;
    } cases[] = {
        {"zelvan.comment.list", {{"entry_id", status}, {"page", "1"}}, 0, 20},
        {"zelvan.comment.list", {{"entry_id", status}, {"page", "2"}}, 20, 21},
        {"zelvan.comment.list", {{"entry_id", status}, {"page", "3"}}, 21, 21},
        {"zelvan.comment.list", {{"entry_id", status}, {"page", "-1"}}, 0, 20},
        {"zelvan.comment.list", {{"entry_id", status}}, 0, 21},
        {"zelvan.comment.to_me", {{"page", "2"}}, 20, 21},
        {"zelvan.comment.to_me", {}, 0, 21},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> expected(newestFirst.begin() + c.from, newestFirst.begin() + c.to);
        EXPECT_EQ(commentIds(c.method, lin, c.params), expected) << c.method << " " << c.from;
    }
    // from_me applies the same page size of 20 to the commenter's side.
    EXPECT_EQ(commentIds("zelvan.comment.from_me", mei, {{"page", "1"}}).size(), 20u);
}

TEST_F(CommentTest, UnpagedListsStopAtTheNewestTwoHundred) {
    const Member lin = member("lin@example.com", "Lin");
    const std::string status = postStatus(lin, "5 km");
    std::string oldest;
    // 201 comments exceed the unpaged cap by exactly one.
    for (int i = 0; i < 201; ++i) {
        const std::string id = postComment(lin, status, std::to_string(i));
        if (i == 0) oldest = id;
    }
    const auto all = commentIds("zelvan.comment.list", lin, {{"entry_id", status}});
    ASSERT_EQ(all.size(), 200u);
    // The comment left out is the oldest one, so the cap keeps the newest 200; from_me is capped
    // the same way.
    EXPECT_EQ(std::find(all.begin(), all.end(), oldest), all.end());
    EXPECT_EQ(commentIds("zelvan.comment.from_me", lin).size(), 200u);
}

}  // namespace

namespace {

// The same session_stamp sent again by the same author is answered with the first comment's id and
// stores no second comment.
TEST_F(CommentTest, ARepeatedStampStoresNothingNewAndAnswersTheFirstComment) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const std::string status = postStatus(lin, "hill run");
    // Every call sends the same content, so only the author and the stamp tell the requests apart.
    const auto comment = [&](const Member& author, const std::string& stamp) {
        return post("zelvan.comment.add",
                    with(author.credentials, {{"entry_id", status}, {"content", "well done"}, {"session_stamp", stamp}}));
    };
    const AnswerDoc first = comment(mei, "s-1");
    const AnswerDoc repeated = comment(mei, "s-1");
    ASSERT_TRUE(repeated.ok()) << repeated.body();
    EXPECT_EQ(repeated.text("/rsp/id"), first.text("/rsp/id"));
    EXPECT_EQ(commentIds("zelvan.comment.list", lin, {{"entry_id", status}, {"page", "1"}}),
              std::vector<std::string>{first.text("/rsp/id")});

    // The same stamp from another author makes a new comment, so a stamp only matches its own
    // author. Two empty stamps are not matched either, which gives four comments in all: mei's
    // first, lin's, and the two with empty stamps.
    EXPECT_NE(comment(lin, "s-1").text("/rsp/id"), first.text("/rsp/id"));
    comment(mei, "");
    comment(mei, "");
    EXPECT_EQ(commentIds("zelvan.comment.list", lin, {{"entry_id", status}, {"page", "1"}}).size(), 4u);
    // The // path searches the whole answer, and the status counts the same four comments.
    EXPECT_EQ(get("zelvan.status.one", with(lin.credentials, {{"entry_id", status}})).text("//comments_count"), "4");
}

}  // namespace

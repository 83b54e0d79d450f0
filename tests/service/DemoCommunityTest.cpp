/*
 * Checks the demo data that DemoCommunity::seed writes through the service API and pool. SetUp
 * seeds once at the current time, keeps the members it returns, and asserts that a second seed
 * gives nothing. The tests then sign in as seeded members by email and password. They read lists
 * page by page, the pictures and markup in statuses, and presence, location and nickname searches,
 * and compare what they find with the counts the seed should produce.
 */
#include <chrono>

#include "DemoCommunity.h"
#include "ServiceFixture.h"

namespace {

using zv::service::DemoCommunity;
using zv::service::testing::AnswerDoc;
using zv::service::testing::ServiceTest;

class DemoTest : public ServiceTest {
protected:
    // Seeded at the real time, so that presence reads as the app will see it.
    void SetUp() override {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        auto seeded = DemoCommunity::seed(service().api(), service().pool(), now, "http://demo.example");
        ASSERT_TRUE(seeded);
        members_ = std::move(*seeded);
        // A second seed on data already seeded yields an empty result instead of adding the
        // members again.
        ASSERT_FALSE(DemoCommunity::seed(service().api(), service().pool(), now, "http://demo.example"));
    }
    // Credentials of the i-th seeded member, in the order seed returned them.
    Params as(std::size_t i) const { return {{"username", members_[i].email}, {"password", members_[i].password}}; }
    // The member's id is read from a sign-in answer.
    std::string idOf(std::size_t i) { return get("zelvan.member.login", as(i)).text("//user/id"); }
    // The item counts of pages 1, 2, … up to the first page that is not full.
    std::vector<int> pageSizes(const std::string& method, Params params, const std::string& pageKey,
                               const std::string& item) {
        std::vector<int> sizes;
        // The page parameter is replaced on each round; erasing first leaves one page entry per
        // request. The loop stops at a page of fewer than 20 items or at page 5, so 45 items give
        // {20, 20, 5}, and exactly 40 items need a third, empty page to stop.
        for (int page = 1;; ++page) {
            params.erase(pageKey);
            params.insert({pageKey, std::to_string(page)});
            const AnswerDoc answer = get(method, params);
            EXPECT_TRUE(answer.ok()) << answer.body();
            sizes.push_back(answer.count("/rsp/" + item));
            if (sizes.back() < 20 || page == 5) return sizes;
        }
    }

    std::vector<DemoCommunity::Member> members_;
};

TEST_F(DemoTest, EveryListHasMoreThanAPageSomewhereAndItsMembersSignIn) {
    // The seed returns 30 members.
    ASSERT_EQ(members_.size(), 30u);
    const Params mei = as(0);
    EXPECT_EQ(pageSizes("zelvan.status.show", with(mei, {{"member_id", idOf(1)}}), "page_num", "status"),
              (std::vector<int>{20, 20, 5}));
    EXPECT_EQ(pageSizes("zelvan.primsg.inbox", mei, "page", "msg"), (std::vector<int>{20, 20, 0}));
    EXPECT_EQ(pageSizes("zelvan.follower.show", mei, "page", "user"), (std::vector<int>{20, 7}));

    const AnswerDoc own = get("zelvan.status.show", with(mei, {{"is_self", "true"}, {"page_num", "1"}}));
    std::string popular;
    // Finds the caller's own status that has exactly 21 comments; it must list as one full page of
    // 20 and then a page of one.
    for (int i = 1; i <= own.count("/rsp/status"); ++i) {
        const std::string at = "/rsp/status[" + std::to_string(i) + "]/";
        if (own.text(at + "comments_count") == "21") popular = own.text(at + "id");
    }
    ASSERT_FALSE(popular.empty()) << own.body();
    EXPECT_EQ(pageSizes("zelvan.comment.list", with(mei, {{"entry_id", popular}}), "page", "comment"),
              (std::vector<int>{20, 1}));

    // at_userid set to the caller's own id must find at least one status.
    const AnswerDoc mentions = get("zelvan.status.show", with(mei, {{"at_userid", idOf(0)}, {"page_num", "1"}}));
    EXPECT_GE(mentions.count("/rsp/status"), 1) << mentions.body();
}

TEST_F(DemoTest, PicturesAndMarkupAreThereForTheAppToShowSafely) {
    const AnswerDoc sofia = get("zelvan.status.show", with(as(0), {{"member_id", idOf(2)}, {"page_num", "1"}}));
    std::string contents;
    int thumbnails = 0;
    for (int i = 1; i <= sofia.count("/rsp/status"); ++i) {
        const std::string at = "/rsp/status[" + std::to_string(i) + "]/";
        contents += sofia.text(at + "content") + "\n";
        const std::string thumbnail = sofia.text(at + "img_src_s");
        if (thumbnail.empty()) continue;
        ++thumbnails;
        // Each thumbnail name carries _t before its extension. Cutting from /media/ and replacing
        // _t. with . gives the full-size path, for example a_t.jpg becomes a.jpg, and that file
        // must be served with a nonempty body.
        EXPECT_NE(thumbnail.find("_t."), std::string::npos) << thumbnail;
        std::string full = thumbnail.substr(thumbnail.find("/media/"));
        full.replace(full.find("_t."), 3, ".");
        EXPECT_FALSE(raw(full).empty()) << full;
    }
    EXPECT_EQ(thumbnails, 4);
    // The contents must include relative and absolute image tags under /media/status/, a gif, a
    // script tag and a file: source, so the app has this markup to show.
    for (const char* expected : {"<img src=\"/media/status/", "<img src=\"http://demo.example/media/status/", ".gif\"",
                                 "<script>", "src=file:"}) {
        EXPECT_NE(contents.find(expected), std::string::npos) << expected << " in\n" << contents;
    }
}

TEST_F(DemoTest, PeopleAreOnlineAndOfflineHereAndElsewhereWithCjkNicknames) {
    const Params mei = as(0);
    // An empty nickname search must return more than 5 and fewer than 20 people.
    const int online = get("zelvan.member.findpeople", with(mei, {{"nickname", ""}})).count("/rsp/people");
    EXPECT_GT(online, 5);
    EXPECT_LT(online, 20);
    const AnswerDoc near = get("zelvan.member.findnear", mei);
    EXPECT_GT(near.count("/rsp/people"), 5);
    // Every nearby result must carry the location named in the predicate.
    EXPECT_EQ(near.count("/rsp/people[locationname != '上海']"), 0) << near.body();
    EXPECT_EQ(get("zelvan.member.findpeople", with(mei, {{"nickname", "小"}})).count("/rsp/people"), 2);
    const AnswerDoc profile = get("zelvan.member.profile.detail", mei);
    // The seed leaves the caller's profile with a stat_msg of 4.
    EXPECT_EQ(profile.text("//stat_msg"), "4");
}

}  // namespace

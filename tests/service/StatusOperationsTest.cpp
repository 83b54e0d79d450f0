#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "SocialFixture.h"
#include "platform/LocalTime.h"

namespace {

using zv::service::testing::AnswerDoc;
using zv::service::testing::SocialTest;

class StatusTest : public SocialTest {
protected:
    AnswerDoc show(const Member& caller, const Params& params) {
        return get("zelvan.status.show", with(caller.credentials, params));
    }
    std::vector<std::string> shownIds(const Member& caller, const Params& params) {
        return column(show(caller, params), "status", "id");
    }
    static std::int64_t nowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

TEST_F(StatusTest, PostedStatusIsListedWithEveryElementClientsRead) {
    const Member lin = member("lin@example.com", "Lin");
    const AnswerDoc added =
        get("zelvan.status.add", with(lin.credentials, {{"content", "Ran 5 km <b>fast</b> & far\n早上好"}}));
    ASSERT_TRUE(added.ok()) << added.body();
    const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(added.text("/rsp/create_time"), time));

    const AnswerDoc list = show(lin, {{"is_self", "false"}, {"page_num", "1"}});
    ASSERT_EQ(list.count("/rsp/status"), 1) << list.body();
    EXPECT_EQ(list.text("/rsp/status/id"), added.text("/rsp/id"));
    // Clients read the content as HTML: what the member typed stays text.
    EXPECT_EQ(list.text("/rsp/status/content"), "Ran 5 km &lt;b&gt;fast&lt;/b&gt; &amp; far\n早上好");
    EXPECT_EQ(list.text("/rsp/status/create_time"), added.text("/rsp/create_time"));
    EXPECT_EQ(list.text("/rsp/status/user_name"), lin.userName);
    EXPECT_EQ(list.text("/rsp/status/nick_name"), "Lin");
    EXPECT_EQ(list.text("/rsp/status/photo").rfind("http://", 0), 0u);
    EXPECT_EQ(list.count("/rsp/status/img_id"), 1);
    EXPECT_EQ(list.text("/rsp/status/img_id"), "");
    EXPECT_EQ(list.count("/rsp/status/img_src_s"), 1);
    EXPECT_EQ(list.text("/rsp/status/app_name"), "Zelvan Fitness");
    EXPECT_EQ(list.text("/rsp/status/comments_count"), "0");
    EXPECT_EQ(list.text("/rsp/status/delete_flag"), "0");
    EXPECT_EQ(list.count("/rsp/status/*[*]"), 0) << "items hold only leaf elements";
}

TEST_F(StatusTest, ContentIsRequiredAndAtMost140Characters) {
    const Member lin = member("lin@example.com", "Lin");
    std::string chinese140;
    for (int i = 0; i < 140; ++i) chinese140 += "跑";
    const std::pair<std::string, int> cases[] = {
        {chinese140, 0}, {chinese140 + "!", 1}, {std::string(141, 'a'), 1}, {"", 1},
    };
    for (const auto& [content, code] : cases) {
        EXPECT_EQ(get("zelvan.status.add", with(lin.credentials, {{"content", content}})).errorCode(), code)
            << content.size();
    }
    EXPECT_EQ(show(lin, {{"is_self", "true"}}).count("/rsp/status"), 1);
}

TEST_F(StatusTest, EachListKindHoldsItsStatusesNewestFirst) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const Member tao = member("tao@example.com", "Tao");
    const std::string linFirst = postStatus(lin, "morning run");
    const std::string meiOnly = postStatus(mei, "@Lin: nice pace");
    const std::string linSecond = postStatus(lin, "evening walk with @Tao");
    const std::string taoOnly = postStatus(tao, "rest day");

    const struct {
        Params params;
        std::vector<std::string> ids;
    } cases[] = {
        {{{"is_self", "false"}}, {taoOnly, linSecond, meiOnly, linFirst}},
        {{}, {taoOnly, linSecond, meiOnly, linFirst}},
        {{{"is_self", "true"}}, {linSecond, linFirst}},
        {{{"member_id", mei.id}}, {meiOnly}},
        {{{"member_id", tao.id}, {"is_self", "true"}}, {taoOnly}},
        {{{"at_userid", lin.id}}, {meiOnly}},
        {{{"at_userid", tao.id}, {"is_self", "true"}}, {linSecond}},
        {{{"at_userid", mei.id}}, {}},
    };
    for (const auto& c : cases) {
        const AnswerDoc answer = show(lin, c.params);
        EXPECT_TRUE(answer.ok()) << answer.body();
        EXPECT_EQ(column(answer, "status", "id"), c.ids) << answer.body();
    }
    EXPECT_EQ(show(lin, {{"member_id", "999"}}).errorCode(), 4);
    EXPECT_EQ(show(lin, {{"at_userid", "999"}}).errorCode(), 4);
    EXPECT_EQ(show(lin, {{"member_id", "one"}}).errorCode(), 1);
}

TEST_F(StatusTest, MentionsResolveNicknamesAfterTheComposersPunctuationAndUserNames) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "小红");
    const Member tao = member("tao@example.com", "Tao.Run");
    const struct {
        std::string content;
        bool mei, tao;
    } cases[] = {
        {"@小红: 加油", true, false},
        {"@小红： 加油", true, false},
        {"跑步@小红，\n一起", true, false},
        {"@小红\u3000早", true, false},
        {"@Tao.Run.", false, true},
        {"@小红@Tao.Run", true, true},
        {"@" + tao.userName + " hi", false, true},
        {"@小 红", false, false},
        {"@tao.run", false, false},
        {"email@小红x", false, false},
        {"@", false, false},
    };
    for (const auto& c : cases) {
        const std::string id = postStatus(lin, c.content);
        const auto mentions = [&](const Member& m) {
            const auto ids = shownIds(lin, {{"at_userid", m.id}});
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        EXPECT_EQ(mentions(mei), c.mei) << c.content;
        EXPECT_EQ(mentions(tao), c.tao) << c.content;
    }
}

TEST_F(StatusTest, OnlyTheAuthorDeletesAndTheStatusGoesWithItsCommentsAndMentions) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const std::string id = postStatus(lin, "hello @Mei");
    postComment(mei, id, "hi");
    postComment(lin, id, "again");

    const std::pair<Params, int> refused[] = {
        {{{"status_id", id}}, 3},  // Mei's attempt
        {{{"status_id", "999"}}, 4},
        {{{"status_id", "x"}}, 1},
        {{}, 1},
    };
    for (const auto& [params, code] : refused) {
        EXPECT_EQ(get("zelvan.status.del", with(mei.credentials, params)).errorCode(), code);
    }
    const AnswerDoc kept = get("zelvan.status.one", with(mei.credentials, {{"entry_id", id}}));
    EXPECT_EQ(kept.text("/rsp/status/comments_count"), "2") << kept.body();

    const AnswerDoc deleted = get("zelvan.status.del", with(lin.credentials, {{"status_id", id}}));
    ASSERT_TRUE(deleted.ok()) << deleted.body();
    EXPECT_EQ(deleted.text("/rsp/id"), id);
    EXPECT_EQ(get("zelvan.status.one", with(lin.credentials, {{"entry_id", id}})).errorCode(), 4);
    EXPECT_EQ(show(lin, {}).count("/rsp/status"), 0);
    EXPECT_EQ(show(lin, {{"at_userid", mei.id}}).count("/rsp/status"), 0);
    EXPECT_EQ(get("zelvan.comment.from_me", mei.credentials).count("/rsp/comment"), 0);
    EXPECT_EQ(get("zelvan.status.del", with(lin.credentials, {{"status_id", id}})).errorCode(), 4);
}

TEST_F(StatusTest, PagesHoldTwentyAndAnyPageNumberIsAnswered) {
    const Member lin = member("lin@example.com", "Lin");
    const struct {
        int total;
        int first, second, third;
    } sizes[] = {{0, 0, 0, 0}, {20, 20, 0, 0}, {21, 20, 1, 0}, {40, 20, 20, 0}};
    int posted = 0;
    for (const auto& size : sizes) {
        for (; posted < size.total; ++posted) postStatus(lin, "status " + std::to_string(posted));
        EXPECT_EQ(shownIds(lin, {{"page_num", "1"}}).size(), size.first) << size.total;
        EXPECT_EQ(shownIds(lin, {{"page_num", "2"}}).size(), size.second) << size.total;
        EXPECT_EQ(shownIds(lin, {{"page_num", "3"}}).size(), size.third) << size.total;
    }
    const auto firstPage = shownIds(lin, {{"page_num", "1"}});
    for (const char* page : {"0", "-1", "", "two", "1.5"}) {
        EXPECT_EQ(shownIds(lin, {{"page_num", page}}), firstPage) << page;
    }
    for (const char* page : {"1000000000000", "9223372036854775807", "99999999999999999999999"}) {
        const AnswerDoc answer = show(lin, {{"page_num", page}});
        EXPECT_TRUE(answer.ok()) << page;
        EXPECT_EQ(answer.count("/rsp/status"), 0) << page;
    }
    const auto secondPage = shownIds(lin, {{"page_num", "2"}});
    std::set<std::string> all(firstPage.begin(), firstPage.end());
    all.insert(secondPage.begin(), secondPage.end());
    EXPECT_EQ(all.size(), 40u);
    EXPECT_EQ(firstPage.front(), *std::max_element(all.begin(), all.end(), [](auto& a, auto& b) {
        return std::stoll(a) < std::stoll(b);
    }));
}

TEST_F(StatusTest, AStatusPostedBetweenPagesDoesNotShiftTheSecondPage) {
    const Member lin = member("lin@example.com", "Lin");
    for (int i = 0; i < 40; ++i) postStatus(lin, "status " + std::to_string(i));
    const std::int64_t markMs = nowMs();
    const std::string mark =
        zv::platform::formatDate(zv::platform::Date(zv::platform::Duration(markMs)), "yyyy-MM-dd HH:mm:ss.SSS");
    const auto secondBefore = shownIds(lin, {{"page_num", "2"}, {"time_mark", mark}});
    ASSERT_EQ(secondBefore.size(), 20u);
    // The new status must be later than the mark, as on a handset where time passes.
    while (nowMs() <= markMs) std::this_thread::yield();
    const std::string latest = postStatus(lin, "posted while paging");

    EXPECT_EQ(shownIds(lin, {{"page_num", "2"}, {"time_mark", mark}}), secondBefore);
    // The first page always reaches now, whatever the mark.
    EXPECT_EQ(shownIds(lin, {{"page_num", "1"}, {"time_mark", mark}}).front(), latest);
    // Without a usable mark the list is read up to now, and the boundary moves.
    for (const char* unusable : {"", "2026-13-01 00:00:00.000", "yesterday", "9999-12-31 23:59:59.999"}) {
        const auto shifted = shownIds(lin, {{"page_num", "2"}, {"time_mark", unusable}});
        ASSERT_EQ(shifted.size(), 20u) << unusable;
        EXPECT_NE(shifted.front(), secondBefore.front()) << unusable;
    }
}

// The public first page is built once and kept until the store changes: every change a
// reader can see in it must show at once.
TEST_F(StatusTest, ThePublicFirstPageShowsEveryChangeAtOnce) {
    const Member lin = member("lin@example.com", "Lin");
    const Member kai = member("kai@example.com", "Kai");
    const Params publicFirst{{"is_self", "false"}, {"page_num", "1"}};
    const std::string first = postStatus(lin, "first");
    ASSERT_EQ(shownIds(kai, publicFirst), std::vector<std::string>{first});

    const std::string second = postStatus(kai, "second");
    EXPECT_EQ(shownIds(lin, publicFirst), (std::vector<std::string>{second, first}));

    postComment(kai, first, "well done");
    EXPECT_EQ(column(show(lin, publicFirst), "status", "comments_count"), (std::vector<std::string>{"0", "1"}));

    ASSERT_TRUE(post("zelvan.member.changeprofile", with(kai.credentials, {{"nickname", "Kaiser"}})).ok());
    EXPECT_EQ(column(show(lin, publicFirst), "status", "nick_name"), (std::vector<std::string>{"Kaiser", "Lin"}));

    ASSERT_TRUE(get("zelvan.status.del", with(kai.credentials, {{"status_id", second}})).ok());
    EXPECT_EQ(shownIds(lin, publicFirst), std::vector<std::string>{first});

    // Addresses in the answer follow the address the client used, also when it is kept.
    httplib::Client client("127.0.0.1", port());
    const auto viaName = client.Get("/api/public?" + query("zelvan.status.show", with(lin.credentials, publicFirst)),
                                    {{"Host", "zelvan.example:8080"}});
    ASSERT_TRUE(viaName);
    EXPECT_EQ(AnswerDoc(viaName->body).text("/rsp/status/photo").rfind("http://zelvan.example:8080/", 0), 0u);
    EXPECT_EQ(show(lin, publicFirst).text("/rsp/status/photo").rfind("http://127.0.0.1:", 0), 0u);
}

TEST_F(StatusTest, OneStatusAnswersExactlyOneItem) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const std::string id = postStatus(lin, "one");
    postStatus(lin, "two");
    postComment(mei, id, "well done");
    const AnswerDoc one = get("zelvan.status.one", with(mei.credentials, {{"entry_id", id}}));
    ASSERT_EQ(one.count("/rsp/status"), 1) << one.body();
    EXPECT_EQ(one.text("/rsp/status/id"), id);
    EXPECT_EQ(one.text("/rsp/status/comments_count"), "1");
    EXPECT_EQ(get("zelvan.status.one", with(mei.credentials, {{"entry_id", "999"}})).errorCode(), 4);
    EXPECT_EQ(get("zelvan.status.one", with(mei.credentials, {{"entry_id", "-3"}})).errorCode(), 1);
}

TEST_F(StatusTest, StatusesPostedAtOnceByManyClientsAreAllStored) {
    constexpr int kClients = 8;
    constexpr int kStatusesEach = 25;
    std::vector<Member> members;
    for (int i = 0; i < kClients; ++i) {
        members.push_back(member("m" + std::to_string(i) + "@example.com", "M" + std::to_string(i)));
    }
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            for (int n = 0; n < kStatusesEach; ++n) {
                const auto answer = get("zelvan.status.add",
                                        with(members[i].credentials, {{"content", "run " + std::to_string(n)}}));
                failures[i] += answer.ok() ? 0 : 1;
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(failures, std::vector<int>(kClients, 0));

    std::set<std::string> stored;
    for (int page = 1; page <= 11; ++page) {
        const auto ids = shownIds(members[0], {{"page_num", std::to_string(page)}});
        stored.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(kClients * kStatusesEach));
    for (const Member& m : members) {
        const auto first = shownIds(m, {{"is_self", "true"}, {"page_num", "1"}});
        const auto second = shownIds(m, {{"is_self", "true"}, {"page_num", "2"}});
        EXPECT_EQ(first.size() + second.size(), static_cast<std::size_t>(kStatusesEach)) << m.userName;
    }
}

}  // namespace

namespace {

TEST_F(StatusTest, ARepeatedStampStoresNothingNewAndAnswersAsTheFirstPost) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const auto post = [&](const Member& author, const std::string& text, const std::string& stamp) {
        return get("zelvan.status.add", with(author.credentials, {{"content", text}, {"session_stamp", stamp}}));
    };
    const AnswerDoc first = post(lin, "@Mei hill run", "s-1");
    ASSERT_TRUE(first.ok()) << first.body();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const AnswerDoc repeated = post(lin, "@Mei hill run", "s-1");
    ASSERT_TRUE(repeated.ok()) << repeated.body();
    EXPECT_EQ(repeated.text("/rsp/id"), first.text("/rsp/id"));
    EXPECT_EQ(repeated.text("/rsp/create_time"), first.text("/rsp/create_time"));
    EXPECT_EQ(shownIds(lin, {{"is_self", "true"}, {"page_num", "1"}}), std::vector<std::string>{first.text("/rsp/id")});
    EXPECT_EQ(shownIds(mei, {{"at_userid", mei.id}, {"page_num", "1"}}).size(), 1u);

    // Stamps are the author's own, and posts without one are never taken for repeats.
    EXPECT_NE(post(mei, "same stamp, other author", "s-1").text("/rsp/id"), first.text("/rsp/id"));
    post(lin, "no stamp", "");
    post(lin, "no stamp", "");
    EXPECT_EQ(shownIds(lin, {{"is_self", "true"}, {"page_num", "1"}}).size(), 3u);
}

}  // namespace

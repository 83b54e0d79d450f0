/*
 * Tests the member search operations of the running service: nickname search (findpeople), the
 * online list it gives for an empty nickname, and the same-location list (findnear). Each test
 * registers members through the fixture and expects them to get ids 1, 2, 3… in order, with user
 * names "zv" plus that id. State that no operation sets directly, such as follows, locations and
 * last-seen times, is written straight into the tables with SQL. The helpers always ask as zv1
 * with password secret1, so the first registration in every test is the asker.
 */
#include <map>

#include "ServiceFixture.h"

namespace {

using zv::service::testing::AnswerDoc;
using zv::service::testing::ServiceTest;

class PeopleTest : public ServiceTest {
protected:
    // Runs the statement on a pooled connection of the service's own database, outside the API;
    // the parameters bind to the ? placeholders in order.
    void sql(const std::string& statement, const std::vector<zv::service::SqlValue>& parameters = {}) {
        auto db = service().pool().acquire();
        db->execute(statement, parameters);
    }
    // Wall-clock milliseconds since the epoch, the unit the online test writes into last_seen, so
    // its 15-minute window is measured against real time.
    static std::int64_t nowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // The user names of the items, in order.
    static std::vector<std::string> names(const AnswerDoc& answer) {
        std::vector<std::string> out;
        // XPath positions start at 1, so the loop runs from 1 to count; with no items count is 0
        // and the list stays empty.
        for (int i = 1; i <= answer.count("/rsp/people"); ++i) {
            out.push_back(answer.text("/rsp/people[" + std::to_string(i) + "]/user_name"));
        }
        return out;
    }
    AnswerDoc find(const std::string& nickname) {
        return get("zelvan.member.findpeople", {{"username", "zv1"}, {"password", "secret1"}, {"nickname", nickname}});
    }
};

using Names = std::vector<std::string>;

// For "anna" the order is exact, prefix, anywhere: zv3 "ANNA" equals it ignoring case, zv4
// "annabel" starts with it, and zv2 "Xanna" only contains it. For "小明", zv8 is the exact match and
// comes before zv7, which only contains it.
TEST_F(PeopleTest, NicknamesMatchAnywhereIgnoringAsciiCaseBestMatchesFirst) {
    registered("1@example.com", "Me");
    registered("2@example.com", "Xanna");
    registered("3@example.com", "ANNA");
    registered("4@example.com", "annabel");
    registered("5@example.com", "100%_run");
    registered("6@example.com", "10a0b_run");
    registered("7@example.com", "跑步小明");
    registered("8@example.com", "小明");
    // "0%_" would also match zv6 "10a0b_run" if % and _ were read as LIKE wildcards, since "0a0b_"
    // fits that pattern, so only zv5 being found shows they are taken literally.
    const std::pair<std::string, Names> cases[] = {
        {"anna", {"zv3", "zv4", "zv2"}},  // exact, prefix, anywhere
        {"小明", {"zv8", "zv7"}},
        {"步小", {"zv7"}},
        {"ME", {"zv1"}},                  // the asker is found too
        {"0%_", {"zv5"}},                 // wildcards are meant literally
        {"zz", {}},
    };
    for (const auto& [nickname, expected] : cases) {
        const auto answer = find(nickname);
        ASSERT_TRUE(answer.ok()) << answer.body();
        EXPECT_EQ(names(answer), expected) << nickname;
    }
    // "me" matches only "Me" among these names, so the unindexed path reads that single item; the
    // flag is the text "True" or "False".
    EXPECT_EQ(find("me").text("/rsp/people/is_self_user"), "True");
    EXPECT_EQ(find("anna").text("/rsp/people[1]/is_self_user"), "False");
}

TEST_F(PeopleTest, ItemsCarryWhatTheListShows) {
    // Mei is registered directly with sex 2, because registered() always sends sex 1; that gives
    // the 女 and 她 checked below.
    registered("1@example.com", "Me");
    get("zelvan.member.register", {{"email", "2@example.com"}, {"password", "secret1"}, {"name", "Mei"}, {"sex", "2"}});
    registered("3@example.com", "Meg");
    // The ids follow the registration order, so (1, 2) makes zv1 follow zv2 and (3, 1) makes zv3
    // follow zv1; created_at is 0 because no time is checked.
    sql("INSERT INTO follows (follower_id, following_id, created_at) VALUES (1, 2, 0), (3, 1, 0)");
    sql("UPDATE members SET location = '上海' WHERE id = 2");
    // The asker follows Mei; Meg follows the asker.
    const auto both = find("me");
    // "me" is found in Me, Mei and Meg, so there are exactly three items.
    ASSERT_EQ(both.count("/rsp/people"), 3) << both.body();
    // Keyed by user name so the check does not depend on the order between the two prefix matches,
    // Mei and Meg.
    std::map<std::string, std::pair<std::string, std::string>> flags;
    for (int i = 1; i <= 3; ++i) {
        const std::string at = "/rsp/people[" + std::to_string(i) + "]/";
        flags[both.text(at + "user_name")] = {both.text(at + "self_following_flag"), both.text(at + "self_follower_flag")};
    }
    using Flags = std::pair<std::string, std::string>;
    EXPECT_EQ(flags["zv1"], Flags("False", "False"));
    EXPECT_EQ(flags["zv2"], Flags("True", "False"));
    EXPECT_EQ(flags["zv3"], Flags("False", "True"));
    const auto answer = find("mei");
    ASSERT_EQ(answer.count("/rsp/people"), 1) << answer.body();
    // follower_num is 1 because only zv1 follows zv2; the photo URL is built on the fixture's
    // ephemeral port.
    const std::pair<const char*, std::string> expected[] = {
        {"id", "2"}, {"user_id", "2"}, {"user_name", "zv2"}, {"nick_name", "Mei"},
        {"photo", "http://127.0.0.1:" + std::to_string(port()) + "/media/avatar/2.png"},
        {"sex", "女"}, {"ta", "她"}, {"locationname", "上海"}, {"follower_num", "1"}, {"is_self_user", "False"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(answer.text(std::string("/rsp/people/") + name), value) << name;
    // 19 characters fits a "YYYY-MM-DD HH:MM:SS" time; the value depends on when the test runs, so
    // only its length is checked.
    EXPECT_EQ(answer.text("/rsp/people/last_login").size(), 19u);
    // Nothing follows the last item: the app writes every later end tag into it.
    EXPECT_NE(answer.body().find("</people></rsp>"), std::string::npos);
}

// zv2, seen 14 minutes ago, and zv4, seen 1 minute ago, are inside the window; zv3 at 16 minutes
// and zv5 at 30 days are not. zv4 is newer, so it is listed first, and zv1 is left out as the
// asker.
TEST_F(PeopleTest, OnlineMeansSeenWithinFifteenMinutesNewestFirstWithoutTheAsker) {
    for (int i = 1; i <= 5; ++i) registered(std::to_string(i) + "@example.com", "P" + std::to_string(i));
    const std::int64_t now = nowMs();
    // The LL suffix is needed because 30 days in milliseconds is 2,592,000,000, which overflows a
    // 32-bit int.
    const std::pair<int, std::int64_t> seen[] = {
        {2, now - 14 * 60 * 1000}, {3, now - 16 * 60 * 1000}, {4, now - 60 * 1000}, {5, now - 30 * 24 * 3600 * 1000LL},
    };
    // The id is widened so both bound parameters are std::int64_t.
    for (const auto& [id, at] : seen) sql("UPDATE members SET last_seen = ? WHERE id = ?", {at, std::int64_t{id}});
    EXPECT_EQ(names(find("")), (Names{"zv4", "zv2"}));
}

TEST_F(PeopleTest, NearbyIsTheSameLocationAmongMembersWhoAllowIt) {
    for (int i = 1; i <= 5; ++i) registered(std::to_string(i) + "@example.com", "P" + std::to_string(i));
    const auto setLocation = [this](const std::string& user, const std::string& location, const std::string& nearby) {
        post("zelvan.member.changeprofile",
             {{"username", user}, {"password", "secret1"}, {"location", location}, {"nearby", nearby}});
    };
    setLocation("zv1", "上海", "0");  // the asker need not be findable to look
    setLocation("zv2", "上海", "1");
    setLocation("zv3", "上海", "0");  // hidden by choice
    setLocation("zv4", "北京", "1");
    setLocation("zv5", "", "1");
    const Params asker{{"username", "zv1"}, {"password", "secret1"}};
    // Only zv2 shares 上海 and allows nearby; zv3 opted out, zv4 is in another city and zv5 has no
    // location.
    EXPECT_EQ(names(get("zelvan.member.findnear", asker)), (Names{"zv2"}));

    // A member without a location is near nobody, not near everyone without one.
    const auto none = get("zelvan.member.findnear", {{"username", "zv5"}, {"password", "secret1"}});
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.count("/rsp/people"), 0);
    // Error code 2 is what a wrong password gives here.
    EXPECT_EQ(get("zelvan.member.findnear", {{"username", "zv1"}, {"password", "wrong!!"}}).errorCode(), 2);
}

}  // namespace

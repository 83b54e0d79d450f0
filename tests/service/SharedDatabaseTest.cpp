#include <memory>

#include "PostgresServiceDatabase.h"
#include "ServiceFixture.h"

namespace {

using zv::service::PostgresServiceDatabase;
using zv::service::testing::AnswerDoc;
using zv::service::testing::ServiceTest;

TEST(PlaceholderTest, QuestionMarksOutsideQuotesAreNumbered) {
    const struct {
        const char* sql;
        const char* numbered;
    } cases[] = {
        {"SELECT 1", "SELECT 1"},
        {"SELECT a FROM t WHERE b = ? AND c > ?", "SELECT a FROM t WHERE b = $1 AND c > $2"},
        {"INSERT INTO t VALUES (?, '?', ?)", "INSERT INTO t VALUES ($1, '?', $2)"},
        {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1"},
        {"SELECT \"odd?name\" FROM t WHERE x LIKE ? ESCAPE '\\'", "SELECT \"odd?name\" FROM t WHERE x LIKE $1 ESCAPE '\\'"},
    };
    for (const auto& c : cases) EXPECT_EQ(PostgresServiceDatabase::numberedPlaceholders(c.sql), c.numbered) << c.sql;
}

// A second instance of the service on the test's PostgreSQL database, as behind a proxy.
class SharedDatabaseTest : public ServiceTest {
protected:
    void SetUp() override {
        if (!database().postgresql()) GTEST_SKIP() << "needs ZV_TEST_POSTGRESQL";
        other_ = std::make_unique<zv::testing::LiveService>(database().url());
    }
    AnswerDoc getAtOther(const std::string& method, const Params& params) {
        httplib::Client client("127.0.0.1", other_->port());
        auto response = client.Get("/api/public?" + query(method, params));
        if (!response) throw std::runtime_error("no answer");
        return AnswerDoc(response->body);
    }

private:
    std::unique_ptr<zv::testing::LiveService> other_;
};

TEST_F(SharedDatabaseTest, AKeptListIsRebuiltWhenTheOtherInstanceWrites) {
    const Params lin = registered("lin@example.com");
    const Params firstPage = {{"is_self", "false"}, {"page_num", "1"}};
    ASSERT_TRUE(get("zelvan.status.add", with(lin, {{"content", "one"}})).ok());
    EXPECT_EQ(getAtOther("zelvan.status.show", with(lin, firstPage)).count("/rsp/status"), 1);

    ASSERT_TRUE(get("zelvan.status.add", with(lin, {{"content", "two"}})).ok());
    const AnswerDoc shown = getAtOther("zelvan.status.show", with(lin, firstPage));
    EXPECT_EQ(shown.count("/rsp/status"), 2) << shown.body();
}

TEST_F(SharedDatabaseTest, ARetryAtTheOtherInstanceStoresOnce) {
    const Params lin = registered("lin@example.com");
    const Params add = with(lin, {{"content", "hill run"}, {"session_stamp", "s-1"}});
    const AnswerDoc first = get("zelvan.status.add", add);
    ASSERT_TRUE(first.ok()) << first.body();
    const AnswerDoc retried = getAtOther("zelvan.status.add", add);
    ASSERT_TRUE(retried.ok()) << retried.body();
    EXPECT_EQ(retried.text("/rsp/id"), first.text("/rsp/id"));
    EXPECT_EQ(get("zelvan.status.show", with(lin, {{"is_self", "true"}, {"page_num", "1"}})).count("/rsp/status"), 1);
}

TEST_F(SharedDatabaseTest, FailedSignInsCountAtEveryInstance) {
    registered("lin@example.com");
    const Params wrong = {{"username", "lin@example.com"}, {"password", "wrong!"}};
    for (int i = 0; i < 5; ++i) {
        get("zelvan.member.login", wrong);
        getAtOther("zelvan.member.login", wrong);
    }
    const AnswerDoc throttled = getAtOther("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "secret1"}});
    EXPECT_EQ(throttled.errorCode(), 5) << throttled.body();
}

TEST_F(SharedDatabaseTest, SessionsTheServerEndedAreOpenedAgainUnnoticed) {
    const Params lin = registered("lin@example.com");
    const Params firstPage = {{"is_self", "false"}, {"page_num", "1"}};
    ASSERT_TRUE(get("zelvan.status.add", with(lin, {{"content", "one"}})).ok());
    database().endSessions();
    const AnswerDoc shown = get("zelvan.status.show", with(lin, firstPage));
    EXPECT_EQ(shown.count("/rsp/status"), 1) << shown.body();
    EXPECT_TRUE(get("zelvan.status.add", with(lin, {{"content", "two"}})).ok());
    httplib::Client client("127.0.0.1", port());
    const auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

}  // namespace

#include "ServiceFixture.h"

namespace {

using zv::service::testing::ServiceTest;

TEST_F(ServiceTest, RegisteredMembersSignInAndEveryFailureReadsTheSame) {
    registered("lin@example.com");
    const auto login = get("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "secret1"}});
    ASSERT_TRUE(login.ok()) << login.body();
    EXPECT_EQ(login.text("//user/username"), "lin@example.com");
    EXPECT_EQ(login.text("//user/id"), "1");

    const auto wrong = get("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "secret2"}});
    const auto unknown = get("zelvan.member.login", {{"username", "nobody@example.com"}, {"password", "secret1"}});
    EXPECT_EQ(wrong.errorCode(), 2);
    EXPECT_EQ(wrong.text("//err/@detail"), unknown.text("//err/@detail"));
    EXPECT_EQ(wrong.errorCode(), unknown.errorCode());
    // Clients cut the detail up to "\"></err>": the element is never self-closing.
    EXPECT_NE(wrong.body().find("\"></err>"), std::string::npos);
}

TEST_F(ServiceTest, RegistrationChecksTheAddressAndItsUniqueness) {
    registered("lin@example.com");
    const std::pair<Params, int> cases[] = {
        {{{"email", "lin@example.com"}, {"password", "secret1"}, {"name", "Again"}}, 7},
        {{{"email", "not-an-address"}, {"password", "secret1"}, {"name", "X"}}, 1},
        {{{"email", "a@example.com"}, {"password", "123"}, {"name", "X"}}, 1},
        {{{"email", "b@example.com"}, {"password", "secret1"}}, 1},
        {{{"email", "c@example.com"}, {"password", "secret1"}, {"name", "X"}, {"height", "-3"}}, 1},
    };
    for (const auto& [params, code] : cases) {
        const auto answer = get("zelvan.member.register", params);
        EXPECT_EQ(answer.errorCode(), code) << answer.body();
    }
}

TEST_F(ServiceTest, RequestsWithoutTheKeysOrInTheWrongShapeAreRefused) {
    EXPECT_EQ(zv::service::testing::AnswerDoc(raw("/api/public?method=zelvan.member.login")).errorCode(), 9);
    EXPECT_EQ(get("zelvan.member.nothing", {}).errorCode(), 8);
    const std::string bad[] = {
        "/api/public?method=zelvan.member.login&username=%ZZ",
        "/api/public?method=zelvan.member.login&username=%C3%28",  // not UTF-8
    };
    for (const auto& target : bad) EXPECT_EQ(zv::service::testing::AnswerDoc(raw(target)).errorCode(), 1) << target;
}

TEST_F(ServiceTest, FailedSignInsAreThrottledPerMember) {
    registered("lin@example.com");
    for (int i = 0; i < 10; ++i) {
        get("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "wrong!"}});
    }
    const auto throttled = get("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "secret1"}});
    EXPECT_EQ(throttled.errorCode(), 5) << throttled.body();
}

}  // namespace

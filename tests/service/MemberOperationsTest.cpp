/*
 * Tests member sign-in, registration, field checks, throttling of failed sign-ins, device binding
 * and the shape of requests, on ServiceTest. registered creates members in turn, so the first gets
 * id 1 and user name zv1, and it returns credentials that with() can merge into other parameters.
 * Answers are read through AnswerDoc XPath queries, and refusals are compared by error code;
 * binding is also checked against the database rows through a pooled connection.
 */
#include "ServiceFixture.h"

namespace {

using zv::service::testing::AnswerDoc;
using zv::service::testing::ServiceTest;

TEST_F(ServiceTest, SignInAnswersOneUserWithAbsoluteAddressesAndNoEmptyChild) {
    registered("lin@example.com");
    registered("mei@example.com", "Mei");
    const auto login = get("zelvan.member.login", {{"username", "mei@example.com"}, {"password", "secret1"}});
    ASSERT_TRUE(login.ok()) << login.body();
    EXPECT_EQ(login.count("//user"), 1);
    // The second member registered gets id 2, and the user name is zv followed by that id.
    EXPECT_EQ(login.text("//user/id"), "2");
    EXPECT_EQ(login.text("//user/username"), "zv2");
    EXPECT_EQ(login.text("//user/email"), "mei@example.com");
    // icon and url are absolute, built from the host and port that the request reached.
    const std::string base = "http://127.0.0.1:" + std::to_string(port());
    EXPECT_EQ(login.text("//user/icon"), base + "/media/avatar/2.png");
    EXPECT_EQ(login.text("//user/url"), base + "/member/2");
    // The app reads an empty child as U+0000.
    EXPECT_EQ(login.count("//user/*[string-length(.) = 0]"), 0);
}

TEST_F(ServiceTest, TheUserNameSignsInLikeTheEmailAndOnlyInItsOneSpelling) {
    registered("lin@example.com");
    // Both the user name and the email sign in, and code 0 means success. A leading zero, another
    // member's id, upper case, a dash or no number all fail with 2.
    const std::pair<std::string, int> names[] = {
        {"zv1", 0}, {"lin@example.com", 0}, {"zv01", 2}, {"zv2", 2}, {"ZV1", 2}, {"zv-1", 2}, {"zv", 2},
    };
    for (const auto& [name, code] : names) {
        const auto login = get("zelvan.member.login", {{"username", name}, {"password", "secret1"}});
        EXPECT_EQ(login.errorCode(), code) << name << ": " << login.body();
    }
}

TEST_F(ServiceTest, EveryFailedSignInReadsTheSame) {
    registered("lin@example.com");
    const auto wrong = get("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "secret2"}});
    const auto unknown = get("zelvan.member.login", {{"username", "nobody@example.com"}, {"password", "secret1"}});
    EXPECT_EQ(wrong.errorCode(), 2);
    // A wrong password and an unknown address give the same detail and code, so the answer does
    // not tell whether the account exists.
    EXPECT_EQ(wrong.text("//err/@detail"), unknown.text("//err/@detail"));
    EXPECT_EQ(wrong.errorCode(), unknown.errorCode());
    // Clients cut the detail up to "\"></err>": the element is never self-closing.
    EXPECT_NE(wrong.body().find("\"></err>"), std::string::npos);
}

TEST_F(ServiceTest, RegistrationAnswersTheLoginUser) {
    const auto answer = get("zelvan.member.register",
                            {{"email", "lin@example.com"}, {"password", "secret1"}, {"name", "Lin"}, {"sex", "2"}});
    ASSERT_TRUE(answer.ok()) << answer.body();
    // A successful registration carries no err element at all.
    EXPECT_EQ(answer.body().find("<err"), std::string::npos);
    EXPECT_EQ(answer.text("//user/username"), "zv1");
    EXPECT_EQ(answer.text("//user/email"), "lin@example.com");
    EXPECT_EQ(answer.count("//user/*[string-length(.) = 0]"), 0);
}

TEST_F(ServiceTest, RegistrationChecksItsFieldsAndKeepsAddressesAndNicknamesUnique) {
    registered("lin@example.com", "Lin");
    const Params base{{"password", "secret1"}, {"sex", "1"}};
    // A taken email or nickname gives 7. A malformed email, a missing or 65-character name, a
    // height below zero or above 250, a weight with a decimal comma, a short password, and a
    // missing or unknown sex give 1.
    const std::pair<Params, int> cases[] = {
        {with(base, {{"email", "lin@example.com"}, {"name", "Again"}}), 7},
        {with(base, {{"email", "new@example.com"}, {"name", "Lin"}}), 7},
        {with(base, {{"email", "new@example.com"}, {"name", "LIN"}}), 7},  // one name, ASCII case aside
        {with(base, {{"email", "not-an-address"}, {"name", "X"}}), 1},
        {with(base, {{"email", "new@example.com"}}), 1},
        {with(base, {{"email", "new@example.com"}, {"name", std::string(65, 'x')}}), 1},
        {with(base, {{"email", "new@example.com"}, {"name", "X"}, {"height", "-3"}}), 1},
        {with(base, {{"email", "new@example.com"}, {"name", "X"}, {"height", "251"}}), 1},
        {with(base, {{"email", "new@example.com"}, {"name", "X"}, {"weight", "65,5"}}), 1},
        {{{"email", "new@example.com"}, {"password", "123"}, {"name", "X"}, {"sex", "1"}}, 1},
        {{{"email", "new@example.com"}, {"password", "secret1"}, {"name", "X"}}, 1},
        {{{"email", "new@example.com"}, {"password", "secret1"}, {"name", "X"}, {"sex", "3"}}, 1},
    };
    for (const auto& [params, code] : cases) {
        const auto answer = get("zelvan.member.register", params);
        EXPECT_EQ(answer.errorCode(), code) << answer.body();
    }
    // None of the refusals left a member behind.
    EXPECT_EQ(get("zelvan.member.profile", {{"username", "zv2"}}).errorCode(), 4);
}

TEST_F(ServiceTest, NewAccountsGetStepLengthsFromTheirHeight) {
    // 175 gives 73 and 88. 160.8 expects 66 and 80, which the formulas give for a height of 160
    // (66.4 and 80) but not for 160.8 (66.7 would round to 67), so the fraction of the height
    // plays no part.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"175", "73", "88"},  // round(0.415 × 175) and round(0.5 × 175)
        {"160.8", "66", "80"},
        {"", "70", "90"},     // no height: the defaults
    };
    int n = 0;
    for (const auto& [height, walk, run] : cases) {
        const std::string email = "m" + std::to_string(++n) + "@example.com";
        Params params{{"email", email}, {"password", "secret1"}, {"name", "M" + std::to_string(n)}, {"sex", "1"}};
        if (!height.empty()) params.insert({"height", height});
        ASSERT_TRUE(get("zelvan.member.register", params).ok());
        const auto profile = get("zelvan.member.profile.detail", {{"username", email}, {"password", "secret1"}});
        EXPECT_EQ(profile.text("/rsp/step_length"), walk) << height;
        EXPECT_EQ(profile.text("/rsp/run_step_length"), run) << height;
    }
}

TEST_F(ServiceTest, RequestsWithoutTheKeysOrInTheWrongShapeAreRefused) {
    // A login with no username or password gets 9, and an unknown method gets 8. A bad percent
    // escape or invalid UTF-8 in the query gets 1.
    EXPECT_EQ(AnswerDoc(raw("/api/public?method=zelvan.member.login")).errorCode(), 9);
    EXPECT_EQ(get("zelvan.member.nothing", {}).errorCode(), 8);
    const std::string bad[] = {
        "/api/public?method=zelvan.member.login&username=%ZZ",
        "/api/public?method=zelvan.member.login&username=%C3%28",  // not UTF-8
    };
    for (const auto& target : bad) EXPECT_EQ(AnswerDoc(raw(target)).errorCode(), 1) << target;
}

TEST_F(ServiceTest, FailedSignInsAreThrottledPerMemberWhicheverNameTheyUsed) {
    registered("lin@example.com");
    // Five wrong passwords under each of the two names count against the one member, so even the
    // correct password is refused with 5 afterwards.
    for (int i = 0; i < 5; ++i) {
        get("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "wrong!"}});
        get("zelvan.member.login", {{"username", "zv1"}, {"password", "wrong!"}});
    }
    const auto throttled = get("zelvan.member.login", {{"username", "lin@example.com"}, {"password", "secret1"}});
    EXPECT_EQ(throttled.errorCode(), 5) << throttled.body();
}

TEST_F(ServiceTest, BindingMakesADeviceCurrentAndMayBeRepeated) {
    const Params lin = registered("lin@example.com");
    // Binding the same device twice succeeds both times and echoes the device id.
    for (int i = 0; i < 2; ++i) {
        const auto bound = get("zelvan.member.bind", with(lin, {{"device_id", "21-6F1C"}}));
        ASSERT_TRUE(bound.ok()) << bound.body();
        EXPECT_EQ(bound.text("/rsp/device_id"), "21-6F1C");
    }
    // A missing device_id is refused with 1, and a wrong password with 2.
    EXPECT_EQ(get("zelvan.member.bind", lin).errorCode(), 1);
    EXPECT_EQ(get("zelvan.member.bind", {{"username", "zv1"}, {"password", "nope!!"}, {"device_id", "21-A"}}).errorCode(),
              2);
    // The stored state is read straight from the tables: member 1 has the device as current, and
    // two binds left a single devices row.
    auto db = service().pool().acquire();
    EXPECT_EQ(zv::service::asText(db->scalar("SELECT current_device FROM members WHERE id = 1", {})), "21-6F1C");
    EXPECT_EQ(zv::service::asInt(db->scalar("SELECT COUNT(*) FROM devices", {})), 1);
}

}  // namespace

/*
 * Checks what ZVAPIAdapter puts on the wire and in the log, with no network involved. The fixture
 * gives the adapter a recording transport, a fixed base address, a documents directory, a log sink
 * and a signed-in account whose password needs percent-encoding. Each test calls an operation and
 * then inspects transport.last() and the captured log lines. One table-driven test covers most
 * operations: each row gives the apiType set, the HTTP method, the query prefix, an optional tail
 * and the expected log prefix. Other tests cover parameter encoding, password masking, the status
 * rule, the multipart upload with its temporary file, and cancellation.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "common/LiveService.h"
#include "webclient/Recorders.h"
#include "webclient/RecordingTransport.h"
#include "data/ZVAccount.h"
#include "platform/Log.h"
#include "platform/ManualRunLoop.h"
#include "platform/Paths.h"
#include "webclient/ServiceAddress.h"
#include "webclient/ZVAPIAdapter.h"

namespace zv::webclient {
namespace {

using testing::RecordingTransport;

// The key and signature pairs the expectations place at the end of signed requests. They are
// compared verbatim, character by character.
constexpr const char* kKeys = "api_key=K7mR2xQ4T&api_sig=Xb4LpQ8rTz2WmN6vHc1JdY7sFk3GaE9u";

// What each operation puts on the wire, with a signed-in account, against a transport
// that only records.
class CatalogueTest : public ::testing::Test {
protected:
    // Members are built in declaration order, not initializer order. So the directory, log sink
    // and main run loop exist before account_, and transport exists before adapter is handed it.
    CatalogueTest()
        : documents_(zv::testing::LiveService::makeDirectory("zv-catalogue-XXXXXX")),
          scoped_(documents_),
          sink_([this](std::string_view line) { log.emplace_back(line); }),
          loopScope_(loop_),
          adapter(transport) {
        ServiceAddress::setBaseAddress("http://svc.test:8080");
        // The '&' and the space make the stored password encode as kPw. Requests that take the
        // signed-in account's credentials must show it in that form.
        account_.setEmail("lin@example.com", "pa&ss word");
        // The mentions rows depend on this id: at_userid 17 matches the account and gives apiType
        // 30, while 18 gives 28.
        account_.profile().id = "17";
        data::setZvCurrentAccount(&account_);
    }
    // Clears the global current account before account_ is destroyed along with the other members,
    // so no dangling pointer outlives the test.
    ~CatalogueTest() override {
        data::setZvCurrentAccount(nullptr);
        std::filesystem::remove_all(documents_);
    }

    std::string documents_;
    platform::ScopedDocumentsDirectory scoped_;
    std::vector<std::string> log;
    platform::ScopedLogSink sink_;
    platform::ManualRunLoop loop_{platform::Date{}};
    platform::ScopedMainRunLoop loopScope_;
    data::ZVAccount account_;
    RecordingTransport transport;
    ZVAPIAdapter adapter;
};

// Worked values: '&' becomes %26, space %20, '%' %25, '#' %23, '=' %3D and '+' %2B, in keys as
// well as values. The CJK character becomes three UTF-8 byte escapes, while ~-._ pass unchanged.
// Pairs are joined with '&', and an empty map yields an empty string.
TEST(ParameterString, EncodesEveryKeyAndValue) {
    EXPECT_EQ(ZVAPIAdapter::makeParamtersString({{"a", "b"}}), "a=b");
    EXPECT_EQ(ZVAPIAdapter::makeParamtersString({}), "");
    EXPECT_EQ(ZVAPIAdapter::makeParamtersString({{"content", "A & B"}, {"x", "100% #1"}}),
              "content=A%20%26%20B&x=100%25%20%231");
    EXPECT_EQ(ZVAPIAdapter::makeParamtersString({{"k=y", "a=b+c"}}), "k%3Dy=a%3Db%2Bc");
    EXPECT_EQ(ZVAPIAdapter::makeParamtersString({{"name", "林 ~-._"}}), "name=%E6%9E%97%20~-._");
}

// Only a parameter named exactly password has its value replaced with ***, up to the next '&'.
// old_password, and a value that merely contains password=, are left alone.
TEST(ParameterString, LogsPasswordsMasked) {
    EXPECT_EQ(ZVAPIAdapter::maskedForLog("http://h/api/public?method=m&username=a&password=s%26x&api_key=k"),
              "http://h/api/public?method=m&username=a&password=***&api_key=k");
    EXPECT_EQ(ZVAPIAdapter::maskedForLog("http://h/p?password=x"), "http://h/p?password=***");
    EXPECT_EQ(ZVAPIAdapter::maskedForLog("http://h/p?old_password=x&a=password="),
              "http://h/p?old_password=x&a=password=");
}

// One catalogue row. Wherever PW appears in query or tail, it is replaced by kPw before comparing.
struct Operation {
    const char* name;
    std::function<void(ZVAPIAdapter&)> call;
    int apiType;
    const char* method;
    const char* query;  // after "/api/public?"
    const char* tail;   // POST: the body before the keys; GET: the URL's end when not the keys
    const char* logLine;  // nullptr: the operation writes none
};

// The fixture password "pa&ss word" after encoding; no log line may contain it.
const std::string kPw = "pa%26ss%20word";

TEST_F(CatalogueTest, EveryOperationSendsItsMethodParametersAndCode) {
    const std::string k = kKeys;
    // Rows with explicit u and p send those. Rows showing lin%40example.com and PW take the
    // signed-in account's credentials instead. In "change profile" the account's password replaces
    // the caller's "caller" value.
    const std::vector<Operation> operations = {
        {"login", [](auto& a) { a.zvAPISignInZelvanNet("u@x", "p w"); }, 3, "GET",
         "method=zelvan.member.login&username=u%40x&password=p%20w&", nullptr, "Login url: "},
        {"bind", [](auto& a) { a.zvAPIBindToZelvanNet("21-ID", "u", "p"); }, 5, "GET",
         "method=zelvan.member.bind&username=u&password=p&device_id=21-ID&", nullptr, "bind url: "},
        {"profile", [](auto& a) { a.zvAPIFetchProfileFromZelvanNetByZelvanAccount("u"); }, 6, "GET",
         "method=zelvan.member.profile&username=u&", nullptr, "profie byAccount url: "},
        {"detail", [](auto& a) { a.zvAPIFetchProfileFromZelvanNetDetail("u", "p"); }, 6, "GET",
         "method=zelvan.member.profile.detail&username=u&password=p&", nullptr, "detail url: "},
        {"other profile", [](auto& a) { a.zvAPIFetchOtherProfileFromZelvanNetByZelvanAccount("9"); }, 7, "POST",
         "method=zelvan.member.otherprofile&", "user=9&username=lin%40example.com&password=PW&", nullptr},
        {"change profile", [](auto& a) { a.zvAPIChangeProfile({{"name", "Lin"}, {"password", "caller"}}); }, 8,
         "POST", "method=zelvan.member.changeprofile&", "name=Lin&password=PW&", nullptr},
        {"follow", [](auto& a) { a.zvAPIAddFollowing("9", "u", "p"); }, 10, "GET",
         "method=zelvan.following.add&following_id=9&username=u&password=p&", nullptr, "Add Following url: "},
        {"unfollow", [](auto& a) { a.zvAPIDeleteFollowing("9", "u", "p"); }, 11, "GET",
         "method=zelvan.following.del&following_id=9&username=u&password=p&", nullptr, "Delate Following url: "},
        {"followings, no member", [](auto& a) { a.zvAPIShowFollowing("", "u", "p"); }, 12, "GET",
         "method=zelvan.following.show&username=u&password=p&", nullptr, "show Following url: "},
        {"followings page, member", [](auto& a) { a.zvAPIShowFollowingByPage("Mei", "2", "u", "p"); }, 13, "GET",
         "method=zelvan.following.show&page=2&username=u&password=p&", "&member_name=Mei",
         "show Following byPage url: "},
        {"remove follower", [](auto& a) { a.zvAPIDeleteFollower("9", "u", "p"); }, 14, "GET",
         "method=zelvan.follower.del&following_id=9&username=u&password=p&", nullptr, "Delate Follower url: "},
        {"followers", [](auto& a) { a.zvAPIShowFollower("Mei", "u", "p"); }, 15, "GET",
         "method=zelvan.follower.show&username=u&password=p&", "&member_name=Mei", "show Follower url: "},
        {"followers page", [](auto& a) { a.zvAPIShowFollowerByPage("", "1", "u", "p"); }, 16, "GET",
         "method=zelvan.follower.show&page=1&username=u&password=p&", nullptr, "show Follower byPage url: "},
        {"follow check", [](auto& a) { a.zvAPICheckFollow("3,4"); }, 17, "GET",
         "method=zelvan.follow.check&username=lin%40example.com&password=PW&ids=3%2C4&", nullptr, nullptr},
        {"status add", [](auto& a) { a.zvAPIAddNewMessage("A & B", "u", "p"); }, 26, "GET",
         "method=zelvan.status.add&content=A%20%26%20B&username=u&password=p&", nullptr, "New Message url: "},
        {"status del", [](auto& a) { a.zvAPIDeleteMessage("5", "u", "p"); }, 27, "GET",
         "method=zelvan.status.del&status_id=5&username=u&password=p&", nullptr, "Delete Message url: "},
        {"own statuses", [](auto& a) { a.zvAPIShowMessage("true", "u", "p", "1"); }, 29, "GET",
         "method=zelvan.status.show&is_self=true&username=u&password=p&page_num=1&time_mark=", nullptr,
         "show Message url: "},
        {"statuses", [](auto& a) { a.zvAPIShowMessage("false", "u", "p", "1"); }, 28, "GET",
         "method=zelvan.status.show&is_self=false&username=u&password=p&page_num=1&time_mark=", nullptr,
         "show Message url: "},
        {"member statuses", [](auto& a) { a.zvAPIShowMessageAtMenberId("9", "u", "p", "2"); }, 31, "GET",
         "method=zelvan.status.show&member_id=9&page_num=2&time_mark=", nullptr, "show Message url: "},
        {"mentions of me", [](auto& a) { a.zvAPIShowAtMessage("17", "u", "p", "1"); }, 30, "GET",
         "method=zelvan.status.show&at_userid=17&page_num=1&time_mark=", nullptr, "show At Message url: "},
        {"mentions of another", [](auto& a) { a.zvAPIShowAtMessage("18", "u", "p", "1"); }, 28, "GET",
         "method=zelvan.status.show&at_userid=18&page_num=1&time_mark=", nullptr, "show At Message url: "},
        {"one status", [](auto& a) { a.zvAPIShowOneMessgae("5", "u", "p"); }, 32, "GET",
         "method=zelvan.status.one&entry_id=5&username=u&password=p&", nullptr, nullptr},
        {"comment add", [](auto& a) { a.zvAPIAddComment("5", "hi", "u", "p"); }, 18, "POST",
         "method=zelvan.comment.add&", "entry_id=5&content=hi&username=u&password=p&", nullptr},
        {"comment del", [](auto& a) { a.zvAPIDeleteComment("5", "6", "u", "p"); }, 19, "GET",
         "method=zelvan.comment.del&entry_id=5&comment_id=6&username=u&password=p&", nullptr,
         "Delete Comment url: "},
        {"comments", [](auto& a) { a.zvAPIListMsgComment("5", "u", "p"); }, 20, "GET",
         "method=zelvan.comment.list&entry_id=5&username=u&password=p&", nullptr, "List Msg Comment url: "},
        {"comments page", [](auto& a) { a.zvAPIListMsgCommentByPage("5", "2", "u", "p"); }, 21, "GET",
         "method=zelvan.comment.list&entry_id=5&page=2&username=u&password=p&", nullptr,
         "List Msg Comment by page url: "},
        {"to me", [](auto& a) { a.zvAPIListAllCommentToMeAll("u", "p"); }, 22, "GET",
         "method=zelvan.comment.to_me&username=u&password=p&", nullptr, "List All Comment to me url: "},
        {"to me page", [](auto& a) { a.zvAPIListAllCommentToMeByPage("3", "u", "p"); }, 23, "GET",
         "method=zelvan.comment.to_me&page=3&username=u&password=p&", nullptr,
         "List All Comment to me by page url: "},
        {"from me", [](auto& a) { a.zvAPIListAllCommentFromMeAll("u", "p"); }, 24, "GET",
         "method=zelvan.comment.from_me&username=u&password=p&", nullptr, "List All Comment from me url: "},
        {"from me page", [](auto& a) { a.zvAPIListAllCommentFromMeByPage("3", "u", "p"); }, 25, "GET",
         "method=zelvan.comment.from_me&page=3&username=u&password=p&", nullptr, nullptr},
        {"primsg add", [](auto& a) { a.addPrimsg("hey", "mei", "77"); }, 37, "GET",
         "method=zelvan.primsg.add&private_mess=hey&to_user_name=mei&session_stamp=77&username=lin%40example.com&"
         "password=PW&",
         nullptr, "addPrimsg   url: "},
        {"inbox", [](auto& a) { a.inboxPrimsg("1"); }, 38, "GET",
         "method=zelvan.primsg.inbox&page=1&username=lin%40example.com&password=PW&", nullptr,
         "List All primsg to me by page url: "},
        {"outbox", [](auto& a) { a.outboxPrimsg("1"); }, 39, "GET",
         "method=zelvan.primsg.outbox&page=1&username=lin%40example.com&password=PW&", nullptr, nullptr},
        {"primsg del", [](auto& a) { a.delPrimsg("1,2"); }, 40, "GET",
         "method=zelvan.primsg.del&check_ids=1%2C2&username=lin%40example.com&password=PW&", nullptr, nullptr},
        {"people by nickname", [](auto& a) { a.findPeopleByNickName("Mei"); }, 41, "GET",
         "method=zelvan.member.findpeople&nickname=Mei&username=lin%40example.com&password=PW&", nullptr, nullptr},
        {"people online", [](auto& a) { a.findOnLinePeople(); }, 42, "GET",
         "method=zelvan.member.findpeople&nickname=&username=lin%40example.com&password=PW&", nullptr, nullptr},
        {"people nearby", [](auto& a) { a.findNearPeople(); }, 43, "GET",
         "method=zelvan.member.findnear&username=lin%40example.com&password=PW&", nullptr, nullptr},
    };
    // The base address set in the fixture, plus the public API path.
    const std::string base = "http://svc.test:8080/api/public?";
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        // Cleared per operation, so the log checks below only see lines written by this call.
        log.clear();
        op.call(adapter);
        // Nothing is answered here, so each operation only has to start its request.
        const platform::HttpRequest& request = transport.last();
        EXPECT_EQ(adapter.apiType(), op.apiType);
        EXPECT_EQ(request.method, op.method);
        // Turns every PW placeholder into kPw, e.g. "password=PW&" becomes
        // "password=pa%26ss%20word&".
        auto expand = [&](std::string text) {
            for (std::size_t at; (at = text.find("PW")) != std::string::npos;) text.replace(at, 2, kPw);
            return text;
        };
        // POST rows: the URL must be exactly base plus the method pair. The body must be the tail
        // followed by the keys, with nothing after them.
        if (std::string(op.method) == "POST") {
            // The form POST's URL carries only the method; everything else is in the body.
            EXPECT_EQ(request.url, base + op.query);
            EXPECT_EQ(request.body, expand(op.tail) + k);
        } else {
            // rfind at position 0 returning 0 is a starts-with test. GET rows only fix the URL's
            // start, because pairs such as time_mark carry values the row does not spell out.
            ASSERT_EQ(request.url.rfind(base + expand(op.query), 0), 0u) << request.url;
            if (op.tail) {
                // A tail such as "&member_name=Mei" comes after the keys, so the URL must end with
                // it.
                EXPECT_TRUE(request.url.ends_with(std::string(op.tail))) << request.url;
            } else {
                // Without a tail, the keys either end the URL or are followed by '&' and further
                // pairs.
                EXPECT_TRUE(request.url.ends_with(k) || request.url.find(k + "&") != std::string::npos)
                    << request.url;
            }
            // Each GET URL must be joined with no dangling separator.
            EXPECT_NE(request.url.back(), '&');
        }
        // Rows with no expected log line pass this check trivially; the password checks below
        // still apply to any line.
        bool found = op.logLine == nullptr;
        for (const auto& line : log) {
            if (op.logLine && line.rfind(op.logLine, 0) == 0) found = true;
            // Covers the account password, which appears in encoded form.
            EXPECT_EQ(line.find(kPw), std::string::npos) << "a password in the log: " << line;
            // Covers explicitly passed passwords, since every u/p row uses p.
            EXPECT_EQ(line.find("password=p&"), std::string::npos) << "a password in the log: " << line;
        }
        // Fails when the row expects a log prefix and no line starts with it.
        EXPECT_TRUE(found) << "no log line " << (op.logLine ? op.logLine : "");
    }
}

// The pairs come out in the order given (email, password, name), not sorted, with the keys last.
// The log repeats the URL with only the password masked.
TEST_F(CatalogueTest, RegistrationSendsTheCallersPairsThenTheKeysLast) {
    adapter.zvAPIRegisterAccountOnZeelvanNet({{"email", "a@b"}, {"password", "s&1"}, {"name", "Lin Mei"}});
    EXPECT_EQ(adapter.apiType(), 2);
    EXPECT_EQ(transport.last().url, "http://svc.test:8080/api/public?method=zelvan.member.register&email=a%40b&"
                                    "password=s%261&name=Lin%20Mei&" + std::string(kKeys));
    // Guards log.back() against an empty log.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "register url: http://svc.test:8080/api/public?method=zelvan.member.register&email=a%40b&"
                          "password=***&name=Lin%20Mei&" + std::string(kKeys));
}

// An image URL is used as given apart from escaping the space. No method pair and no keys are
// added; only apiType becomes 44.
TEST_F(CatalogueTest, PictureLoadsSendNoKeys) {
    adapter.loadImageData("http://pics.test/a b.png");
    EXPECT_EQ(adapter.apiType(), 44);
    EXPECT_EQ(transport.last().method, "GET");
    EXPECT_EQ(transport.last().url, "http://pics.test/a%20b.png");
}

// The status is 1 only when the reply carries the attribute stat="ok" as written in the first
// case. An "ok" inside an error detail, an unquoted stat=ok, an empty body, or leading bytes
// before the element all give 0.
TEST_F(CatalogueTest, TheStatusTestLooksForStatOk) {
    struct Case {
        const char* body;
        int status;
    };
    for (const Case& c : {Case{"<rsp stat=\"ok\"></rsp>", 1}, Case{"<rsp stat=\"fail\"><err detail=\"ok\"></err></rsp>", 0},
                          Case{"", 0}, Case{"stat=ok", 0}, Case{"\xff\xfe<rsp stat=\"ok\"/>", 0}}) {
        testing::RecordingRequestDelegate delegate;
        adapter.setApiRequestDelegate(&delegate);
        adapter.zvAPISignInZelvanNet("u", "p");
        // answer runs the delegate synchronously, so the status and finished body are settled
        // before the checks.
        transport.requests.back()->answer(c.body);
        EXPECT_EQ(adapter.requestStatus(), c.status) << c.body;
        // Each request finishes exactly once, and the body is handed over unchanged, even when it
        // is empty or not text.
        ASSERT_EQ(delegate.finished.size(), 1u);
        EXPECT_EQ(delegate.finished[0], c.body);
        // Detached so that only the next case's delegate hears its request.
        adapter.setApiRequestDelegate(nullptr);
    }
}

TEST_F(CatalogueTest, TheUploadSendsTheFiveMultipartPiecesAndKeepsNoFile) {
    // The explicit length keeps the embedded NUL. The CRLF and dashes test that the payload is
    // copied raw into the body, not escaped or split.
    const std::string payload("\x01\x02\x00zz\r\n--", 8);
    adapter.uploadData({{"returntype", "xml"}, {"productid", "21-ID"}}, payload);
    EXPECT_EQ(adapter.apiType(), 9);
    const platform::HttpRequest& request = transport.last();
    EXPECT_EQ(request.method, "POST");
    // A prefix test: the upload's form pairs, the account's credentials and the keys all ride in
    // the URL, while the body carries only the file part.
    EXPECT_EQ(request.url.rfind("http://svc.test:8080/api/public?method=zelvan.member.upload&returntype=xml&"
                                "productid=21-ID&username=lin%40example.com&password=" + kPw + "&" + kKeys, 0),
              0u);
    // The boundary is fixed, so the body can be compared byte for byte.
    const std::string boundary = "14737809831466499882746641449";
    // Exactly one header: the multipart content type naming that boundary.
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].second, "multipart/form-data; boundary=" + boundary);

    // The payload's copy: in the caches, the user's only, named by the time, while it runs.
    const std::string file = adapter.path();
    // path() reports the temporary copy while the request is in flight.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).parent_path().string(), *platform::Paths::cachesDirectory());
    const std::string name = std::filesystem::path(file).filename().string();
    // The file name is 14 characters long, and the same name appears as the filename in the form
    // part.
    EXPECT_EQ(name.size(), 14u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the owner may read or write the copy.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Layout: CRLF, --boundary, the disposition naming field thefile and the file, the
    // octet-stream type, a blank line, the raw payload, then CRLF --boundary-- CRLF.
    EXPECT_EQ(request.body, "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"thefile\"; filename=\"" +
                                name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + payload + "\r\n--" +
                                boundary + "--\r\n");

    // A completed reply removes the temporary file and clears path().
    transport.requests.back()->answer("<rsp stat=\"ok\"></rsp>");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(adapter.path().empty());
}

// Cancelling reaches the transport's connection, which sets the recorded flag, and it removes the
// temporary copy as well.
TEST_F(CatalogueTest, ACancelledUploadLeavesNoFileEither) {
    adapter.uploadData({}, "payload");
    const std::string file = adapter.path();
    ASSERT_TRUE(std::filesystem::exists(file));
    adapter.cancelRequest();
    EXPECT_TRUE(transport.requests.back()->cancelled);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace zv::webclient

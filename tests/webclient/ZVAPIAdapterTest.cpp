/*
 * Exercises ZVAPIAdapter against a live service through the real HTTP transport. It uses the
 * fixture's run loop to wait until delegate callbacks arrive. Tests cover sign-in results, text
 * with delimiters, which of several overlapping requests report, adapters destroyed in flight or
 * inside their own callback, and connection failures with their alerts. They also cover uploads
 * counted in the service's SQLite database, plus transport-level timeout, certificate and
 * error-code mapping.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sqlite3.h>
#include <unistd.h>

#include "webclient/WebClientFixture.h"
#include "payload/ActivityPayload.h"
#include "platform/CurlHttpTransport.h"
#include "platform/LocalTime.h"
#include "platform/StringTable.h"

namespace zv::webclient {
namespace {

using namespace std::chrono_literals;
using testing::RecordingRequestDelegate;

// Shares WebClientTest's live service, run loop, log capture and alert recorder.
class AdapterTest : public testing::WebClientTest {};

TEST_F(AdapterTest, SignsInAgainstTheServiceAndTellsAWrongPassword) {
    registerMember("lin@example.com", "se cret&1", "Lin");
    ZVAPIAdapter adapter;
    RecordingRequestDelegate delegate;
    adapter.setApiRequestDelegate(&delegate);

    // The password holds a space and '&', so it only matches if the adapter encodes it correctly.
    adapter.zvAPISignInZelvanNet("lin@example.com", "se cret&1");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    EXPECT_EQ(adapter.requestStatus(), 1) << delegate.finished.at(0);
    EXPECT_EQ(adapter.apiType(), 3);

    adapter.zvAPISignInZelvanNet("lin@example.com", "se cret");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 2; }));
    EXPECT_EQ(adapter.requestStatus(), 0);
    // A rejected sign-in still finishes rather than failing. It reports status 0, and the body
    // carries an err element.
    EXPECT_NE(delegate.finished.at(1).find("\"></err>"), std::string::npos) << delegate.finished.at(1);
    // Covers both the adapter's log lines and the service's.
    EXPECT_FALSE(logged("se cret"));
}

TEST_F(AdapterTest, TextWithDelimitersArrivesIntact) {
    registerMember("lin@example.com", "secret1", "Lin");
    ZVAPIAdapter adapter;
    RecordingRequestDelegate delegate;
    adapter.setApiRequestDelegate(&delegate);
    const std::string text = "A & B = 100% #1 + 林?";
    adapter.zvAPIAddNewMessage(text, "lin@example.com", "secret1");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    ASSERT_EQ(adapter.requestStatus(), 1) << delegate.finished.at(0);

    adapter.zvAPIShowMessage("true", "lin@example.com", "secret1", "1");
    // '&' arrives as &amp;amp;, while '=', '%', '#', '+', '?' and the CJK character come back as
    // sent.
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 2; }));
    // The service keeps user text HTML-escaped; the XML escapes it once more.
    EXPECT_NE(delegate.finished.at(1).find("A &amp;amp; B = 100% #1 + 林?"), std::string::npos)
        << delegate.finished.at(1);
}

TEST_F(AdapterTest, OnlyTheLatestOfTwoRequestsCallsBack) {
    registerMember("lin@example.com", "secret1", "Lin");
    ZVAPIAdapter adapter;
    RecordingRequestDelegate delegate;
    adapter.setApiRequestDelegate(&delegate);
    adapter.zvAPISignInZelvanNet("lin@example.com", "wrong");
    // The second call replaces the first on the same adapter. Only its right password can explain
    // the status of 1 below.
    adapter.zvAPISignInZelvanNet("lin@example.com", "secret1");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() > 0; }));
    // Gives a late reply to the first request time to arrive; it must still not reach the
    // delegate.
    loop.runFor(200ms);
    ASSERT_EQ(delegate.calls(), 1u);
    EXPECT_EQ(adapter.requestStatus(), 1);

    // Cancelled: nothing; the next request on the same adapter reports as usual.
    adapter.zvAPISignInZelvanNet("lin@example.com", "secret1");
    adapter.cancelRequest();
    // Long enough for the cancelled reply to have arrived had it not been dropped.
    loop.runFor(300ms);
    EXPECT_EQ(delegate.calls(), 1u);
    // Shows that cancelling leaves the adapter usable for the next request.
    adapter.zvAPIFetchProfileFromZelvanNetByZelvanAccount("lin@example.com");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 2; }));
}

TEST_F(AdapterTest, AnAdapterReleasedInFlightOrFromItsCallbackIsSafe) {
    registerMember("lin@example.com", "secret1", "Lin");
    RecordingRequestDelegate quiet, heard;
    ZVAPIAdapter kept;
    kept.setApiRequestDelegate(&heard);
    kept.zvAPISignInZelvanNet("lin@example.com", "secret1");
    // Each adapter is destroyed at the end of its iteration with its sign-in still in flight. None
    // of their replies may reach quiet.
    for (int i = 0; i < 20; ++i) {
        auto adapter = std::make_unique<ZVAPIAdapter>();
        adapter->setApiRequestDelegate(&quiet);
        adapter->zvAPISignInZelvanNet("lin@example.com", "secret1");
    }
    // The surviving adapter still gets its single callback despite the destroyed ones.
    ASSERT_TRUE(loop.runUntil([&] { return heard.calls() == 1; }));
    loop.runFor(100ms);
    EXPECT_EQ(quiet.calls(), 0u);

    struct Releasing : ZVAPIRequestDelegate {
        std::unique_ptr<ZVAPIAdapter> adapter;
        std::string body;
        // Destroys the adapter that is calling it and only then copies data. So the finished body
        // must remain readable after the adapter is gone.
        void zvAPIRequestDidFinish(const std::string& data) override {
            adapter.reset();
            body = data;
        }
    } releasing;
    releasing.adapter = std::make_unique<ZVAPIAdapter>();
    releasing.adapter->setApiRequestDelegate(&releasing);
    releasing.adapter->zvAPISignInZelvanNet("lin@example.com", "secret1");
    ASSERT_TRUE(loop.runUntil([&] { return !releasing.adapter; }));
    EXPECT_NE(releasing.body.find("stat=\"ok\""), std::string::npos);
}

TEST_F(AdapterTest, AStoppedServiceIsAFailureWithTheConnectionError) {
    // With the service down, the request must fail through the failure callback, not finish.
    service.stop();
    ZVAPIAdapter adapter;
    RecordingRequestDelegate delegate;
    adapter.setApiRequestDelegate(&delegate);
    adapter.zvAPISignInZelvanNet("lin@example.com", "secret1");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    ASSERT_EQ(delegate.failed.size(), 1u);
    EXPECT_EQ(delegate.failed[0].code, platform::kHttpErrorCannotConnectToHost);
    EXPECT_EQ(adapter.requestStatus(), 0);

    // Cannot-connect falls back to the generic unknown-request message. Not-connected-to-internet
    // gets its own message with an empty title.
    adapter.showAlerForError(delegate.failed[0]);
    adapter.showAlerForError({platform::kHttpErrorNotConnectedToInternet, ""});
    // showErrorInfo always shows the same fixed title, message and single button, whatever the
    // last error was.
    adapter.showErrorInfo();
    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[0].message, platform::StringTable::localizedString("UN_KNOW_REQUEST_ERROE"));
    EXPECT_EQ(alerts.shown[1].message, platform::StringTable::localizedString("NO_INTERNET-1009"));
    EXPECT_EQ(alerts.shown[1].title, "");
    EXPECT_EQ(alerts.shown[2].title, "请求错误");
    EXPECT_EQ(alerts.shown[2].message, "请重新尝试");
    EXPECT_EQ(alerts.shown[2].buttons, std::vector<std::string>{"确定"});
}

// The number of rows a query counts in the service's database.
std::int64_t countIn(const std::string& database, const char* sql) {
    // Opened read-only so the check cannot change the service's file. It returns -1 when the query
    // cannot be prepared or yields no row.
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::int64_t count = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

TEST_F(AdapterTest, AnUploadIsStoredOnceHoweverOftenItIsSent) {
    registerMember("lin@example.com", "secret1", "Lin");
    signIn("lin@example.com", "secret1");
    std::vector<payload::ActivityRecord> records;
    // Six records, at 10-minute steps from 08:00 to 08:50 local time, with second fields 900 to
    // 905.
    const platform::Date start = platform::composeLocal(2026, 12, 7, 8, 0);
    for (int slot = 0; slot < 6; ++slot)
        records.push_back({start + std::chrono::minutes(10 * slot), 900 + slot, 350, 6000});
    const auto bytes = payload::ActivityPayload::encode(records);
    const std::string payload(bytes.begin(), bytes.end());

    ZVAPIAdapter adapter;
    RecordingRequestDelegate delegate;
    adapter.setApiRequestDelegate(&delegate);
    for (int round = 1; round <= 2; ++round) {
        adapter.uploadData({{"returntype", "xml"}, {"productid", "21-TEST"}}, payload);
        ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == static_cast<std::size_t>(round); }));
        EXPECT_EQ(adapter.requestStatus(), 1) << delegate.finished.back();
        // The count stays at 6 after both rounds: sending the same payload again adds no rows.
        EXPECT_EQ(countIn(service.databasePath(), "SELECT count(*) FROM activity"), 6) << "round " << round;
    }

    // A payload that does not decode is refused, and the caller learns it from the answer.
    adapter.uploadData({{"returntype", "xml"}, {"productid", "21-TEST"}}, payload.substr(0, payload.size() - 2));
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 3; }));
    EXPECT_EQ(adapter.requestStatus(), 0);
    EXPECT_EQ(countIn(service.databasePath(), "SELECT count(*) FROM activity"), 6);
}

// How a bare transport request ended.
struct ConnectionRecorder : platform::HttpConnectionDelegate {
    void connectionDidReceiveResponse(int) override {}
    void connectionDidReceiveData(std::string_view) override {}
    void connectionDidFinishLoading() override { finished = true; }
    void connectionDidFailWithError(const platform::HttpError& e) override { error = e; }
    bool finished = false;
    std::optional<platform::HttpError> error;
};

// A server that accepts and never answers.
class SilentServer {
public:
    SilentServer() {
        // Port 0 is left in the zeroed address, so bind takes any free loopback port, and
        // getsockname then reads it back. The kernel completes connections from the listen
        // backlog, but nothing ever reads or replies.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no socket");
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(AdapterTest, ASilentServerTimesOut) {
    SilentServer silent;
    ConnectionRecorder recorder;
    platform::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    // One second without data ends the request. The wait below allows up to 10 seconds for that.
    request.idleTimeout = 1s;
    auto connection = platform::HttpTransport::shared().start(request, recorder);
    ASSERT_TRUE(loop.runUntil([&] { return recorder.error.has_value(); }, 10s));
    EXPECT_EQ(recorder.error->code, platform::kHttpErrorTimedOut);
    // A timeout arrives only as an error, never as a finished load.
    EXPECT_FALSE(recorder.finished);
}

TEST(Https, AServiceCertificateNobodyVouchesForIsRefused) {
    zv::testing::LiveService tlsService(
        zv::testing::LiveService::Tls{ZV_FIXTURE_DIR "/tls/cert.pem", ZV_FIXTURE_DIR "/tls/key.pem"});
    zv::testing::LiveRunLoop loop;
    ConnectionRecorder recorder;
    platform::HttpRequest request;
    request.url = tlsService.address() + "/health";
    // Makes sure the request really goes over TLS before judging the outcome.
    ASSERT_EQ(request.url.rfind("https://", 0), 0u);
    auto connection = platform::HttpTransport::shared().start(request, recorder);
    ASSERT_TRUE(loop.runUntil([&] { return recorder.error || recorder.finished; }));
    ASSERT_TRUE(recorder.error.has_value()) << "an unverified certificate was accepted";
    // The fixture certificate is not trusted by the transport, so it must be refused with the
    // untrusted-certificate code.
    EXPECT_EQ(recorder.error->code, platform::kHttpErrorServerCertificateUntrusted) << recorder.error->description;
}

TEST(TransportErrors, MapToTheCodesTheScreensKnow) {
    using platform::CurlHttpTransport;
    // The same low-level code 7 maps differently by errno: ENETUNREACH means no internet, while
    // ECONNREFUSED below means the host cannot be reached.
    EXPECT_EQ(CurlHttpTransport::errorFor(7 /* couldn't connect */, ENETUNREACH).code,
              platform::kHttpErrorNotConnectedToInternet);
    EXPECT_EQ(CurlHttpTransport::errorFor(6 /* couldn't resolve */, 0).code, platform::kHttpErrorCannotFindHost);
    EXPECT_EQ(CurlHttpTransport::errorFor(7, ECONNREFUSED).code, platform::kHttpErrorCannotConnectToHost);
    EXPECT_EQ(CurlHttpTransport::errorFor(28 /* timed out */, 0).code, platform::kHttpErrorTimedOut);
    EXPECT_EQ(CurlHttpTransport::errorFor(60 /* peer verification */, 0).code,
              platform::kHttpErrorServerCertificateUntrusted);
}

}  // namespace
}  // namespace zv::webclient

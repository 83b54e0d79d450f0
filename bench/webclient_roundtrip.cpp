// Round trips of the web client against zelvan-service on loopback, in one process: the
// service on its own threads, the client on a real run loop as the app runs it.
//   1. sign-in (ZVAPIAdapter, the answer's bytes back on the main loop);
//   2. a member's status list of 20 through ZVMessageManager (request, parse, records);
//   3. the baseline: the same sign-in as a bare libcurl request on a kept-alive connection.
// Prints the median and 99th percentile of each and the ratios of 1 and 2 to 3.
// Usage: webclient_roundtrip [ROUNDS]   (default 2000)
#include <curl/curl.h>
#include <sodium.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ZelvanService.h"
#include "data/ZVAccount.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SystemRunLoop.h"
#include "webclient/ServiceAddress.h"
#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZVMessageManager.h"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

struct Figures {
    double median, p99;
};

// Sorts its own copy; the median is the element at size/2 and p99 the element at size*99/100,
// clamped to the last, so 2000 rounds use indices 1000 and 1980.
Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

// Waits on the loop for each answer, as a screen would.
class Client final : public webclient::ZVAPIRequestDelegate, public webclient::ZelvanDelegate {
public:
    // Every callback sets ok_ and quits the loop, so each call of time() returns after exactly one
    // answer.
    explicit Client(platform::SystemRunLoop& loop) : loop_(loop) {}
    void zvAPIRequestDidFinish(const std::string& data) override {
        // A sign-in counts as successful only when the body contains stat="ok".
        ok_ = data.find("stat=\"ok\"") != std::string::npos;
        loop_.quit();
    }
    void zvAPIRequestrequestWithError(const platform::HttpError&) override {
        ok_ = false;
        loop_.quit();
    }
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override {
        const auto* list = std::get_if<std::vector<data::ZVMessage>>(&result);
        // The list succeeds only when the result holds exactly 20 messages.
        ok_ = list && list->size() == 20;
        loop_.quit();
    }
    void zelvanActionDidFailWithResult(const platform::HttpError*) override {
        ok_ = false;
        loop_.quit();
    }
    // Timed from just before start() until a callback quits the loop; any failed request ends the
    // process with status 1.
    template <class Start>
    double time(Start start) {
        const auto begin = Clock::now();
        start();
        loop_.run();
        if (!ok_) {
            std::fprintf(stderr, "a request failed\n");
            std::exit(1);
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    }

private:
    platform::SystemRunLoop& loop_;
    bool ok_ = false;
};

// Returning size times count tells libcurl that every byte was consumed, so the transfer
// continues.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

int main(int argc, char** argv) {
    // A given count is raised to at least 10, so atoi of a non-number, which yields 0, still runs
    // 10 rounds.
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    platform::ScopedLogSink quiet([](std::string_view) {});
    // mkdtemp replaces the trailing XXXXXX in place, which is why the path is kept in a writable
    // string.
    std::string directory = (std::filesystem::temp_directory_path() / "zv-roundtrip-XXXXXX").string();
    if (!::mkdtemp(directory.data())) return 2;
    platform::ScopedDocumentsDirectory documents(directory);

    service::ZelvanService::Options options;
    options.dataDirectory = directory + "/service";
    options.resourceDirectory = platform::Paths::resourceDirectory() + "/service";
    // Port 0 lets bind choose a free port, which it returns.
    options.http.port = 0;
    // The service's real password cost: only the first sign-in pays for argon2id.
    service::ZelvanService service(options);
    const int port = service.server().bind();
    std::thread serving([&] { service.server().run(); });
    const std::string address = "http://127.0.0.1:" + std::to_string(port);
    webclient::ServiceAddress::setBaseAddress(address);

    platform::SystemRunLoop loop;
    platform::ScopedMainRunLoop scope(loop);
    Client client(loop);
    webclient::ZVAPIAdapter adapter;
    adapter.setApiRequestDelegate(&client);
    // Setup also goes through time(), so registering the account and adding 25 statuses must
    // succeed too, and at least 20 statuses exist for the list to return.
    client.time([&] {
        adapter.zvAPIRegisterAccountOnZeelvanNet(
            {{"email", "bench@example.com"}, {"password", "secret1"}, {"name", "Bench"}, {"sex", "1"}});
    });
    for (int i = 0; i < 25; ++i)
        client.time([&] { adapter.zvAPIAddNewMessage("Status " + std::to_string(i), "bench@example.com", "secret1"); });

    data::ZVAccount account;
    account.setEmail("bench@example.com", "secret1");
    // Cleared again before the account goes out of scope.
    data::setZvCurrentAccount(&account);
    webclient::ZVMessageManager manager;
    manager.setDelegate(&client);

    std::vector<double> login, list, bare;
    // Sign-in and list requests alternate in each round, so both see the same service state.
    for (int i = 0; i < rounds; ++i) {
        login.push_back(client.time([&] { adapter.zvAPISignInZelvanNet("bench@example.com", "secret1"); }));
        list.push_back(client.time([&] { manager.pullAllMessagesForUser("1", 1); }));
    }

    // One easy handle is reused for every round, so libcurl keeps the connection alive between
    // performs.
    CURL* curl = curl_easy_init();
    // The URL is assembled by hand, with the @ of the user name percent-encoded as %40.
    const std::string url = webclient::ZVAPIAdapter::operationBase("zelvan.member.login") +
                            "username=bench%40example.com&password=secret1&api_key=" +
                            webclient::ZVAPIAdapter::kApiKey + "&api_sig=" + webclient::ZVAPIAdapter::kApiSig;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    for (int i = 0; i < rounds; ++i) {
        const auto begin = Clock::now();
        if (curl_easy_perform(curl) != CURLE_OK) return 1;
        bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    curl_easy_cleanup(curl);

    // Teardown runs in order: the current account is cleared, the server is stopped and its thread
    // joined, then the temporary directory is removed.
    data::setZvCurrentAccount(nullptr);
    service.server().stop();
    serving.join();
    std::filesystem::remove_all(directory);

    // Both client paths are divided by the bare median, so the baseline's own row shows 1.00.
    const Figures l = figuresOf(login), s = figuresOf(list), b = figuresOf(bare);
    std::printf("%d rounds each, service and client on loopback in one process\n", rounds);
    std::printf("%-34s %10s %10s %16s\n", "", "median ms", "p99 ms", "median / bare");
    std::printf("%-34s %10.3f %10.3f %16.2f\n", "sign-in (adapter)", l.median, l.p99, l.median / b.median);
    std::printf("%-34s %10.3f %10.3f %16.2f\n", "status list of 20 (manager)", s.median, s.p99, s.median / b.median);
    std::printf("%-34s %10.3f %10.3f %16.2f\n", "sign-in (bare libcurl, baseline)", b.median, b.p99, 1.0);
    return 0;
}

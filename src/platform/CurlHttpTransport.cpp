/*
 * Runs HTTP requests with libcurl on one worker thread that alone drives the multi handle. The
 * main thread only posts commands through queue, which appends under the mutex and wakes the
 * worker; start enqueues the setup of a Transfer and cancel enqueues its removal. The worker runs
 * pending commands, lets curl work and posts each finished transfer's outcome to the requesting
 * loop, where the delegate hears response, data and finish in that order, or one failure. The
 * shared Token carries the cancel flag both sides check.
 */
#include "platform/CurlHttpTransport.h"

#include <curl/curl.h>

#include <cerrno>
#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/RunLoop.h"

namespace zv::platform {

namespace {

// Shared between a connection handle (main thread), the worker and the outcome on its
// way to the main loop. Only the main thread reads or writes `delegate`.
struct Token {
    HttpConnectionDelegate* delegate;
    RunLoop* loop;  // the main loop of the thread that started the request
    // Set once by cancel; checked on the worker before setup and before posting, and on the main
    // loop before each delegate call.
    std::atomic<bool> cancelled{false};
};

struct Outcome {
    int status = 0;
    std::string body;
    std::optional<HttpError> error;
};

void initializeCurlOnce() {
    static std::once_flag once;
    // Global libcurl setup runs once per process, before any multi handle, whichever transport is
    // built first.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl cannot start");
    });
}

CURLM* multiOf(void* multi) { return static_cast<CURLM*>(multi); }

}  // namespace

struct CurlHttpTransport::Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    std::shared_ptr<Token> token;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Outcome outcome;
    // Set when onData refuses the body, so the resulting curl failure is reported as too long.
    bool tooLong = false;

    // The easy handle must already be out of the multi handle; each place that erases from
    // running_ removes it first.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<CurlHttpTransport::Transfer*>(user);
    const std::string_view line(data, size * count);
    // A new status line starts a new response (after a redirect or a 100 Continue):
    // only the final response's body is kept.
    if (line.rfind("HTTP/", 0) == 0) transfer->outcome.body.clear();
    // Returning the full length tells curl the header was taken.
    return size * count;
}

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<CurlHttpTransport::Transfer*>(user);
    const size_t length = size * count;
    // Writing nothing makes curl end the transfer with an error, which finishTransfers maps
    // through tooLong.
    if (transfer->outcome.body.size() + length > CurlHttpTransport::kMaximumBodySize) {
        transfer->tooLong = true;
        return 0;  // aborts the transfer
    }
    transfer->outcome.body.append(data, length);
    return length;
}

long milliseconds(Duration d) { return static_cast<long>(d.count()); }

void deliver(const std::shared_ptr<Token>& token, Outcome outcome) {
    // A request cancelled by now may belong to an owner, or a loop, that is going away.
    if (token->cancelled) return;
    // The outcome moves into the posted task, so the delegate runs on that loop's thread.
    token->loop->post([token, outcome = std::move(outcome)] {
        // Each step may cancel: the delegate can drop the request from inside a call.
        if (token->cancelled) return;
        if (outcome.error) {
            token->delegate->connectionDidFailWithError(*outcome.error);
            return;
        }
        token->delegate->connectionDidReceiveResponse(outcome.status);
        if (token->cancelled) return;
        token->delegate->connectionDidReceiveData(outcome.body);
        if (token->cancelled) return;
        token->delegate->connectionDidFinishLoading();
    });
}

}  // namespace

class CurlHttpTransport::Connection final : public HttpConnection {
public:
    Connection(CurlHttpTransport& transport, std::shared_ptr<Token> token, std::uint64_t id)
        : transport_(transport), token_(std::move(token)), id_(id) {}
    ~Connection() override { cancel(); }
    void cancel() override {
        // exchange makes a second cancel, including the destructor's, do nothing; the flag alone
        // already silences any outcome on its way.
        if (token_->cancelled.exchange(true)) return;
        // Removal runs on the worker, which alone touches running_ and the multi handle; the
        // transport must outlive its connections, since the command holds it by reference.
        transport_.queue([id = id_, &transport = transport_] {
            // A finished transfer is gone already; only one still running is removed.
            const auto found = transport.running_.find(id);
            if (found == transport.running_.end()) return;
            curl_multi_remove_handle(multiOf(transport.multi_), found->second->easy);
            transport.running_.erase(found);
        });
    }

private:
    CurlHttpTransport& transport_;
    std::shared_ptr<Token> token_;
    std::uint64_t id_;
};

CurlHttpTransport::CurlHttpTransport() {
    initializeCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("libcurl cannot start");
    // The worker starts last, once multi_ exists for it.
    worker_ = std::thread([this] { run(); });
}

CurlHttpTransport::~CurlHttpTransport() {
    // Quit is queued behind commands already waiting, so they run first; transfers still running
    // afterwards are dropped without an outcome.
    queue([this] { quit_ = true; });
    worker_.join();
    // Handles leave the multi handle before clear destroys their transfers, and the multi handle
    // is cleaned up last.
    for (auto& [id, transfer] : running_) curl_multi_remove_handle(multiOf(multi_), transfer->easy);
    running_.clear();
    curl_multi_cleanup(multiOf(multi_));
}

std::unique_ptr<HttpConnection> CurlHttpTransport::start(HttpRequest request, HttpConnectionDelegate& delegate) {
    auto token = std::make_shared<Token>();
    token->delegate = &delegate;
    token->loop = &RunLoop::main();
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->token = token;
    // Ids start at 1; the connection keeps only the id, since the transfer itself passes to the
    // worker.
    transfer->id = ++lastId_;
    const std::uint64_t id = transfer->id;
    queue([this, transfer = std::move(transfer)] {
        Transfer& t = *transfer;
        // A request cancelled before the worker reached it is never set up.
        if (t.token->cancelled) return;
        t.easy = curl_easy_init();
        if (!t.easy) {
            deliver(t.token, {0, {}, HttpError{kHttpErrorUnknown, "libcurl cannot make a request"}});
            return;
        }
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
        // Keeps libcurl from using signals for timeouts, as a threaded program needs.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(t.request.connectTimeout));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(t.request.totalTimeout));
        // Idle: less than one byte a second for the whole idle time ends the request.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Whole seconds, at least one: an idle timeout of 2500 ms gives 2 s, one of 400 ms gives 1
        // s.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, milliseconds(t.request.idleTimeout) / 1000));
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        // Lets finishTransfers find the Transfer from curl's easy handle.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        // Never answered from a cache on the way.
        t.headers = curl_slist_append(t.headers, "Cache-Control: no-cache");
        // No waiting for a 100 Continue before a body is sent.
        t.headers = curl_slist_append(t.headers, "Expect:");
        for (const auto& [name, value] : t.request.headers)
            t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        if (t.request.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            if (t.request.method == "POST") {
                curl_easy_setopt(e, CURLOPT_POST, 1L);
            } else {
                // Other methods send the body as well, e.g. a PUT with its request body.
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.request.method.c_str());
            }
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
            // libcurl reads the body from the Transfer, which running_ keeps alive until it
            // finishes or is removed.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
        }
        curl_multi_add_handle(multiOf(multi_), e);
        // From here the worker owns the transfer through running_.
        running_.emplace(t.id, std::move(transfer));
    });
    return std::make_unique<Connection>(*this, std::move(token), id);
}

HttpError CurlHttpTransport::errorFor(int curlCode, long osErrno) {
    const auto code = static_cast<CURLcode>(curlCode);
    const std::string description = curl_easy_strerror(code);
    switch (code) {
        case CURLE_URL_MALFORMAT:
            return {kHttpErrorBadURL, description};
        case CURLE_UNSUPPORTED_PROTOCOL:
            return {kHttpErrorUnsupportedURL, description};
        case CURLE_OPERATION_TIMEDOUT:
            return {kHttpErrorTimedOut, description};
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            // With no link that routes anywhere, the device is offline, which a user
            // fixes differently from a server that is down.
            if (osErrno == ENETUNREACH || osErrno == ENETDOWN) return {kHttpErrorNotConnectedToInternet, description};
            return {code == CURLE_COULDNT_CONNECT ? kHttpErrorCannotConnectToHost : kHttpErrorCannotFindHost,
                    description};
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return {kHttpErrorNetworkConnectionLost, description};
        case CURLE_WRITE_ERROR:
            // finishTransfers passes this code whenever onData refused the body.
            return {kHttpErrorDataLengthExceedsMaximum, "the answer is too long"};
        case CURLE_PEER_FAILED_VERIFICATION:
            return {kHttpErrorServerCertificateUntrusted, description};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return {kHttpErrorSecureConnectionFailed, description};
        default:
            return {kHttpErrorUnknown, description};
    }
}

void CurlHttpTransport::queue(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    // Wakes the worker out of curl_multi_poll, after the lock is released.
    curl_multi_wakeup(multiOf(multi_));
}

void CurlHttpTransport::run() {
    for (;;) {
        std::deque<Command> commands;
        {
            std::lock_guard lock(mutex_);
            // Commands run outside the lock, so one that queues another does not deadlock; the new
            // one waits for the next pass.
            commands.swap(commands_);
        }
        for (auto& command : commands) command();
        // quit_ is set only by a command, so it is checked right after they run.
        if (quit_) return;
        int active = 0;
        curl_multi_perform(multiOf(multi_), &active);
        finishTransfers();
        // Wakes on socket activity, on curl's own timers and on curl_multi_wakeup.
        curl_multi_poll(multiOf(multi_), nullptr, 0, 1000, nullptr);
    }
}

void CurlHttpTransport::finishTransfers() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        char* privateData = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
        auto* transfer = reinterpret_cast<Transfer*>(privateData);
        curl_multi_remove_handle(multiOf(multi_), easy);
        // Taken out of running_ so the transfer lives until this iteration ends, after its outcome
        // is handed on.
        auto owned = std::move(running_.at(transfer->id));
        running_.erase(transfer->id);
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            // Any HTTP status, 404 included, counts as a response; only curl errors take the error
            // path.
            owned->outcome.status = static_cast<int>(status);
        } else {
            long osErrno = 0;
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
            owned->outcome.error = errorFor(owned->tooLong ? CURLE_WRITE_ERROR : result, osErrno);
        }
        deliver(owned->token, std::move(owned->outcome));
    }
}

namespace {

HttpTransport*& installedTransport() {
    static HttpTransport* installed = nullptr;
    return installed;
}

}  // namespace

// An installed transport wins; the libcurl one and its worker are built only on the first call
// without one.
HttpTransport& HttpTransport::shared() {
    if (installedTransport()) return *installedTransport();
    static CurlHttpTransport transport;
    return transport;
}

// Installs for its lifetime and restores the previous one, as ScopedAlertPresenter does.
ScopedHttpTransport::ScopedHttpTransport(HttpTransport& transport) : previous_(installedTransport()) {
    installedTransport() = &transport;
}

ScopedHttpTransport::~ScopedHttpTransport() { installedTransport() = previous_; }

}  // namespace zv::platform

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Date.h"

namespace zv::platform {

// Error codes of failed requests, as the callers and the string tables know them.
enum HttpErrorCode : int {
    kHttpErrorUnknown = -1,
    kHttpErrorBadURL = -1000,
    kHttpErrorTimedOut = -1001,
    kHttpErrorUnsupportedURL = -1002,
    kHttpErrorCannotFindHost = -1003,
    kHttpErrorCannotConnectToHost = -1004,
    kHttpErrorNetworkConnectionLost = -1005,
    kHttpErrorNotConnectedToInternet = -1009,
    kHttpErrorDataLengthExceedsMaximum = -1103,
    kHttpErrorSecureConnectionFailed = -1200,
    kHttpErrorServerCertificateUntrusted = -1202,
};

struct HttpError {
    int code = kHttpErrorUnknown;
    std::string description;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A user waits this long for a server to accept the connection, for the next byte
    // once it has, and for the whole exchange.
    Duration connectTimeout = std::chrono::seconds(10);
    Duration idleTimeout = std::chrono::seconds(25);
    Duration totalTimeout = std::chrono::seconds(60);
};

// Receives the outcome of one request on the main run loop: either the final response
// (after redirects) with its whole body, then finish; or a failure. A delegate may
// cancel or destroy its connection from inside any of these calls.
class HttpConnectionDelegate {
public:
    virtual ~HttpConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(int status) = 0;
    virtual void connectionDidReceiveData(std::string_view data) = 0;
    virtual void connectionDidFinishLoading() = 0;
    virtual void connectionDidFailWithError(const HttpError& error) = 0;
};

// A request in flight. After cancel() or destruction no call reaches the delegate, even
// one already on its way to the main loop.
class HttpConnection {
public:
    virtual ~HttpConnection() = default;
    virtual void cancel() = 0;
};

// Starts requests. Called on the main thread only.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    [[nodiscard]] virtual std::unique_ptr<HttpConnection> start(HttpRequest request,
                                                                HttpConnectionDelegate& delegate) = 0;
    // The process-wide transport (libcurl, one worker thread, connections kept alive),
    // or the one a ScopedHttpTransport installed.
    static HttpTransport& shared();
};

// Makes a transport the shared one for its lifetime and restores the previous one after:
// tests give each case its own, so no kept-alive connection outlives the case's server.
class ScopedHttpTransport {
public:
    explicit ScopedHttpTransport(HttpTransport& transport);
    ~ScopedHttpTransport();
    ScopedHttpTransport(const ScopedHttpTransport&) = delete;
    ScopedHttpTransport& operator=(const ScopedHttpTransport&) = delete;

private:
    HttpTransport* previous_;
};

}  // namespace zv::platform

#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/HttpTransport.h"

namespace zv::platform {

// HTTP on libcurl's multi interface. One worker thread owns the multi handle and every
// easy handle, so connections are kept alive and reused across requests; other threads
// only queue commands and wake it. Outcomes go to the main run loop, where each request's
// own cancel flag is checked before its delegate is called.
class CurlHttpTransport final : public HttpTransport {
public:
    CurlHttpTransport();
    ~CurlHttpTransport() override;
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    std::unique_ptr<HttpConnection> start(HttpRequest request, HttpConnectionDelegate& delegate) override;

    // The body a response may have; a longer one fails the request.
    static constexpr std::size_t kMaximumBodySize = 32 * 1024 * 1024;

    // The error a finished transfer maps to; `osErrno` is the system error of a failed
    // connect, which tells a missing network link from a refusing server.
    static HttpError errorFor(int curlCode, long osErrno);

    struct Transfer;

private:
    class Connection;
    using Command = std::function<void()>;

    void queue(Command command);
    void run();
    void finishTransfers();

    void* multi_ = nullptr;  // CURLM*, used on the worker only (wake-ups aside)
    std::mutex mutex_;
    std::deque<Command> commands_;
    bool quit_ = false;
    // The transfers in the multi handle; touched on the worker only.
    std::map<std::uint64_t, std::shared_ptr<Transfer>> running_;
    std::uint64_t lastId_ = 0;  // main thread
    std::thread worker_;
};

}  // namespace zv::platform

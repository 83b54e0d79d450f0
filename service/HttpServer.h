#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "ServiceApi.h"
#include "StaticContent.h"

namespace httplib {
class Server;
struct Request;
}

namespace zv::service {

// The service on HTTP (or HTTPS with a certificate): the API at /api/public in the three
// forms clients send, and the static content beside it. One log line per request: verb,
// operation, status and duration, never a parameter value.
class HttpServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 8080;  // 0: any free port
        std::optional<std::string> tlsCertificate;
        std::optional<std::string> tlsKey;
        // Each open keep-alive connection holds one thread.
        int threads = 96;
        // A proxy on this machine (nginx) forwards the requests and names the client in
        // X-Real-IP.
        bool behindProxy = false;
    };

    // Who sent a request, as failed sign-ins are counted: the peer, or behind the proxy the
    // address it names; X-Real-IP from any other peer is the client's own word.
    static std::string clientAddress(const std::string& peer, const std::string& realIp, bool behindProxy);

    HttpServer(ServiceApi& api, const StaticContent& content, const Options& options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket; the port it got. Throws std::runtime_error when it cannot.
    int bind();
    // Serves until stop(); requests in flight finish first.
    void run();
    // Thread-safe.
    void stop();

private:
    void routes();
    std::string baseUrlOf(const httplib::Request& request) const;

    ServiceApi& api_;
    const StaticContent& content_;
    Options options_;
    std::unique_ptr<httplib::Server> server_;
    int listening_ = -1;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> entered_{false};
    std::atomic<bool> left_{false};
};

}  // namespace zv::service

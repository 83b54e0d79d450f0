#include "HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>
#include <stdexcept>

#include "Answer.h"
#include "platform/Log.h"

namespace zv::service {
namespace {

constexpr const char* kApiPath = "/api/public";
constexpr const char* kXml = "text/xml; charset=utf-8";

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The raw query of a request target, before any decoding.
std::string_view queryOf(const std::string& target) {
    const auto question = target.find('?');
    return question == std::string::npos ? std::string_view() : std::string_view(target).substr(question + 1);
}

bool isLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

}  // namespace

std::string HttpServer::clientAddress(const std::string& peer, const std::string& realIp, bool behindProxy) {
    const bool plausible = !realIp.empty() && realIp.size() <= 45 &&
                           realIp.find_first_not_of("0123456789abcdefABCDEF.:") == std::string::npos;
    return behindProxy && plausible && isLoopback(peer) ? realIp : peer;
}

std::string HttpServer::baseUrlOf(const httplib::Request& request) const {
    std::string host = request.get_header_value("Host");
    // A Host header is the client's to write: only what a host and port may hold is echoed.
    const bool plausible = !host.empty() && host.size() <= 255 &&
                           host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
                               std::string::npos;
    if (!plausible) host = options_.host + ":" + std::to_string(options_.port);
    return std::string(options_.tlsCertificate ? "https" : "http") + "://" + host;
}

HttpServer::HttpServer(ServiceApi& api, const StaticContent& content, const Options& options)
    : api_(api), content_(content), options_(options) {
    if (options_.tlsCertificate && options_.tlsKey) {
        auto tls = std::make_unique<httplib::SSLServer>(options_.tlsCertificate->c_str(), options_.tlsKey->c_str());
        if (!tls->is_valid()) throw std::runtime_error("the TLS certificate or key cannot be used");
        server_ = std::move(tls);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    const int threads = options_.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Without it keep-alive answers wait on Nagle's algorithm, about 40 ms each.
    server_->set_tcp_nodelay(true);
    server_->set_payload_max_length(RequestParser::kMaxBodyBytes);
    server_->set_read_timeout(std::chrono::seconds(30));
    server_->set_write_timeout(std::chrono::seconds(30));
    server_->set_keep_alive_max_count(100000);
    server_->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listening_ = socket;
    });
    routes();
}

HttpServer::~HttpServer() = default;

void HttpServer::routes() {
    auto api = [this](const httplib::Request& request, httplib::Response& response) {
        const auto started = std::chrono::steady_clock::now();
        RequestParameters parameters;
        std::optional<RequestProblem> problem = RequestParser::addPairs(queryOf(request.target), parameters);
        if (!problem && request.method == "POST") {
            // cpp-httplib reads a multipart body into its parts itself and leaves the body empty.
            if (!request.is_multipart_form_data()) {
                problem = RequestParser::addPairs(request.body, parameters);
            } else if (request.has_file("thefile")) {
                parameters.upload = request.get_file_value("thefile").content;
            } else {
                problem = RequestProblem{"the upload has no field thefile"};
            }
        }
        const std::string* method = parameters.find("method");
        std::string answer = problem ? Answer::fail(ErrorCode::BadRequest, problem->detail)
                                     : api_.handle(parameters,
                                                                   clientAddress(request.remote_addr,
                                                                                 request.get_header_value("X-Real-IP"),
                                                                                 options_.behindProxy),
                                                                   baseUrlOf(request), nowMs());
        const bool ok = answer.find("stat=\"ok\"") != std::string::npos;
        response.set_content(std::move(answer), kXml);
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
        platform::logf("%s %s %s %.1f ms", request.method.c_str(), method ? method->substr(0, 64).c_str() : "-",
                       ok ? "ok" : "fail", static_cast<double>(micros) / 1000.0);
    };
    server_->Get(kApiPath, api);
    server_->Post(kApiPath, api);
    // For the proxy and the supervisor: an instance whose database is gone answers 503.
    server_->Get("/health", [this](const httplib::Request&, httplib::Response& response) {
        const bool healthy = api_.healthy();
        response.status = healthy ? 200 : 503;
        response.set_content(healthy ? "ok\n" : "database unavailable\n", "text/plain");
    });
    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        if (auto file = content_.find(request.path)) {
            response.set_content(std::move(file->body), file->contentType.c_str());
        } else {
            response.status = 404;
            response.set_content("not found\n", "text/plain");
        }
    });
}

int HttpServer::bind() {
    const int port = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                                        : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port < 0) {
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                                 " (is the port in use?)");
    }
    // cpp-httplib listens with a backlog of 5: a burst of new connections (a proxy filling its
    // pool, many clients at once) overflows it, and each connection dropped waits a second or
    // more for its retry. Listening again on the socket only changes the backlog.
    ::listen(listening_, SOMAXCONN);
    return port;
}

void HttpServer::run() {
    entered_ = true;
    if (!stopRequested_) server_->listen_after_bind();
    left_ = true;
}

void HttpServer::stop() {
    // A stop that comes before the server listens (a signal right after the start) must not
    // be lost: run() then returns at once, or stop waits until it listens and ends it.
    stopRequested_ = true;
    if (!entered_) return;
    while (!server_->is_running() && !left_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
}

}  // namespace zv::service

#pragma once

#include <sodium.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "ZelvanService.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/SystemRunLoop.h"

namespace zv::testing {

// The real zelvan-service on an ephemeral loopback port with a fresh data directory, its
// passwords hashed at the cheapest cost so that tests do not wait on argon2id.
class LiveService {
public:
    struct Tls {
        std::string certificate, key;
    };
    explicit LiveService(std::optional<Tls> tls = std::nullopt) : LiveService(std::move(tls), "") {}
    // On `database` (ZelvanService::Options::database), which another instance may share.
    explicit LiveService(const std::string& database) : LiveService(std::nullopt, database) {}
    LiveService(std::optional<Tls> tls, const std::string& database)
        : directory_(makeDirectory("zv-live-service-XXXXXX")),
          service_(options(directory_, tls, database)),
          scheme_(tls ? "https" : "http") {
        port_ = service_.server().bind();
        serving_ = std::thread([this] { service_.server().run(); });
    }
    ~LiveService() {
        stop();
        std::filesystem::remove_all(directory_);
    }
    LiveService(const LiveService&) = delete;
    LiveService& operator=(const LiveService&) = delete;

    int port() const { return port_; }
    // The SQLite file, for tests that look at what was stored.
    std::string databasePath() const { return directory_ + "/" + service::ZelvanService::kDatabaseName; }
    std::string address() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    service::ZelvanService& service() { return service_; }
    // Stops answering; the port then refuses connections.
    void stop() {
        if (!serving_.joinable()) return;
        service_.server().stop();
        serving_.join();
    }

    static std::string makeDirectory(const char* pattern) {
        std::string path = (std::filesystem::temp_directory_path() / pattern).string();
        if (!::mkdtemp(path.data())) throw std::runtime_error("no temporary directory");
        return path;
    }

private:
    static service::ZelvanService::Options options(const std::string& directory, const std::optional<Tls>& tls,
                                                   const std::string& database) {
        service::ZelvanService::Options o;
        o.database = database;
        if (tls) {
            o.http.tlsCertificate = tls->certificate;
            o.http.tlsKey = tls->key;
        }
        o.dataDirectory = directory;
        o.resourceDirectory = platform::Paths::resourceDirectory() + "/service";
        o.http.port = 0;
        o.http.threads = 16;
        o.passwordCost = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
        return o;
    }

    std::string directory_;
    service::ZelvanService service_;
    std::string scheme_;
    int port_ = 0;
    std::thread serving_;
};

// A real-time main run loop for tests that wait on the network, with a transport of its
// own whose kept-alive connections close with it.
class LiveRunLoop {
public:
    LiveRunLoop() : scope_(loop_), transportScope_(transport_) {}
    platform::SystemRunLoop& loop() { return loop_; }
    // Serves the loop until the condition holds or the time is up; whether it held.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            platform::Timer tick = loop_.scheduleTimer(std::chrono::milliseconds(5), false, [this] { loop_.quit(); });
            loop_.run();
        }
        return done();
    }
    // Serves the loop for a while, to see that nothing more arrives.
    void runFor(std::chrono::milliseconds time) {
        runUntil([] { return false; }, time);
    }

private:
    platform::SystemRunLoop loop_;
    platform::ScopedMainRunLoop scope_;
    platform::CurlHttpTransport transport_;
    platform::ScopedHttpTransport transportScope_;
};

}  // namespace zv::testing

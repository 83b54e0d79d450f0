#pragma once

#include <memory>
#include <string>

#include "Authenticator.h"
#include "ConnectionPool.h"
#include "DataDirectory.h"
#include "HttpServer.h"
#include "ServiceApi.h"
#include "StaticContent.h"

namespace zv::service {

// The whole service: its database in the data directory, every operation, the HTTP server.
class ZelvanService {
public:
    static constexpr const char* kDatabaseName = "zelvan-service.sqlite";

    struct Options {
        std::string dataDirectory;
        std::string resourceDirectory;
        HttpServer::Options http;
        Authenticator::Cost passwordCost;
    };

    // Opens (creating and migrating) the database. Throws std::runtime_error with a
    // sentence for the user when the data directory or the database cannot be used.
    explicit ZelvanService(const Options& options);

    ServiceApi& api() { return api_; }
    ConnectionPool& pool() { return pool_; }
    Authenticator& authenticator() { return authenticator_; }
    HttpServer& server() { return server_; }

private:
    DataDirectory data_;
    ConnectionPool pool_;
    Authenticator authenticator_;
    ServiceApi api_;
    StaticContent content_;
    HttpServer server_;
};

}  // namespace zv::service

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Authenticator.h"
#include "ConnectionPool.h"
#include "DataDirectory.h"
#include "HttpServer.h"
#include "ServiceApi.h"
#include "StaticContent.h"

namespace zv::service {

// The whole service: its database, every operation, the HTTP server. The database is an
// SQLite file, which one process owns, or a PostgreSQL server, which any number of instances
// share: an instance then keeps nothing another one needs.
class ZelvanService {
public:
    static constexpr const char* kDatabaseName = "zelvan-service.sqlite";
    // Per instance: the server's max_connections is shared by all of them.
    static constexpr std::size_t kPostgresqlConnections = 24;

    struct Options {
        std::string dataDirectory;
        // "" for kDatabaseName in the data directory, "sqlite:PATH", or a PostgreSQL URL
        // ("postgresql://user@host:port/database").
        std::string database;
        std::string resourceDirectory;
        HttpServer::Options http;
        Authenticator::Cost passwordCost;
    };

    // Opens (creating and migrating) the database. Throws std::runtime_error with a
    // sentence for the user when the data directory or the database cannot be used.
    explicit ZelvanService(const Options& options);

    // Where the data is, for the operator: a file, or the server without its password.
    const std::string& databaseName() const { return databaseName_; }

    ServiceApi& api() { return api_; }
    ConnectionPool& pool() { return pool_; }
    Authenticator& authenticator() { return authenticator_; }
    HttpServer& server() { return server_; }

private:
    std::string databaseName_;
    std::optional<DataDirectory> data_;
    ConnectionPool pool_;
    Authenticator authenticator_;
    ServiceApi api_;
    StaticContent content_;
    HttpServer server_;
};

}  // namespace zv::service

/*
 * Builds the service from its options. The database choice decides whether a data-directory lock
 * is held and how the connection pool opens connections; then the schema is migrated and the
 * operations are registered. Members are initialised in declaration order, so the lock exists
 * before any connection opens the file.
 */
#include "ZelvanService.h"

#include <filesystem>
#include <stdexcept>

#include "Operations.h"
#include "PostgresServiceDatabase.h"
#include "Schema.h"
#include "SqliteServiceDatabase.h"

namespace zv::service {
namespace {

constexpr std::string_view kSqliteScheme = "sqlite:";

bool isPostgresql(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// The SQLite file the options name; empty for PostgreSQL.
std::string sqlitePath(const ZelvanService::Options& options) {
    // With no database option the file is kDatabaseName in the data directory, for example
    // /d/zelvan-service.sqlite for /d.
    if (options.database.empty()) return options.dataDirectory + "/" + ZelvanService::kDatabaseName;
    // "sqlite:" with no path falls through and is refused below.
    if (options.database.rfind(kSqliteScheme, 0) == 0 && options.database.size() > kSqliteScheme.size()) {
        return options.database.substr(kSqliteScheme.size());
    }
    if (isPostgresql(options.database)) return {};
    throw std::runtime_error("unknown database " + options.database.substr(0, options.database.find(':')) +
                             ": use sqlite:PATH or postgresql://USER@HOST:PORT/DATABASE");
}

// The URL without what follows the user name in its user part, nor its query.
std::string withoutSecrets(const std::string& url) {
    const auto scheme = url.find("://") + 3;
    const auto hostEnd = url.find_first_of("/?", scheme);
    const auto at = url.rfind('@', hostEnd);
    std::string out = url.substr(0, url.find('?'));
    if (at != std::string::npos && at >= scheme) {
        const auto colon = url.find(':', scheme);
        if (colon < at) out.erase(colon, at - colon);
    }
    return out;
}

// A file database is locked by its directory: a second process on it would serve answers
// its peer's writes have made stale.
std::optional<DataDirectory> directoryFor(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent, so the working directory is locked instead.
    return DataDirectory(parent.empty() ? "." : parent);
}

ConnectionPool pooled(const std::string& path, const std::string& database) {
    if (path.empty()) {
        return ConnectionPool([database] { return std::make_unique<PostgresServiceDatabase>(database); },
                              ZelvanService::kPostgresqlConnections);
    }
    // Every SQLite connection of this pool gets the same Shared object.
    auto shared = std::make_shared<SqliteServiceDatabase::Shared>();
    return ConnectionPool([path, shared] { return std::make_unique<SqliteServiceDatabase>(path, shared); });
}

}  // namespace

ZelvanService::ZelvanService(const Options& options)
    : databaseName_(sqlitePath(options).empty() ? withoutSecrets(options.database) : sqlitePath(options)),
      data_(directoryFor(sqlitePath(options))),
      pool_(pooled(sqlitePath(options), options.database)),
      authenticator_(options.passwordCost),
      api_(pool_, authenticator_),
      content_(options.resourceDirectory),
      server_(api_, content_, options.http) {
    // Migration runs on one pooled connection before any operation is added; any failure is
    // rethrown naming the database without its password.
    try {
        auto db = pool_.acquire();
        Schema::migrate(*db);
    } catch (const std::exception& e) {
        throw std::runtime_error("the database " + databaseName_ + " cannot be used: " + e.what());
    }
    addOperations(api_);
}

}  // namespace zv::service

#pragma once

#include <string>

#include "Database.h"

namespace zv::service {

// The service's tables, versioned: each step runs once, in order, in its own transaction,
// and the version reached is kept in the database. A database of a newer version is refused.
class Schema {
public:
    static int latestVersion();
    // A statement written for SQLite, in the engine's own types.
    static std::string forEngine(const std::string& sql, Database::Engine engine);
    // Brings the database to the latest version. Throws DatabaseError, or std::runtime_error
    // for a database written by a newer service.
    static void migrate(Database& db);
};

}  // namespace zv::service

#pragma once

#include "Database.h"

namespace zv::service {

// The service's tables, versioned: each step runs once, in order, in its own transaction,
// and the version reached is kept in the database. A database of a newer version is refused.
class Schema {
public:
    static int latestVersion();
    // Brings the database to the latest version. Throws DatabaseError, or std::runtime_error
    // for a database written by a newer service.
    static void migrate(Database& db);
};

}  // namespace zv::service

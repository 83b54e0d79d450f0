#pragma once

#include <sodium.h>

#include <cstdlib>
#include <string>

#include "PostgresServiceDatabase.h"

namespace zv::testing {

// The database a test's service runs on: by default SQLite in the service's data directory;
// with ZV_TEST_POSTGRESQL set to a server's URL, a schema of the test's own on that server,
// dropped at the end, so that the same tests run on both engines.
class TestDatabase {
public:
    TestDatabase() {
        const char* server = std::getenv("ZV_TEST_POSTGRESQL");
        if (!server || !*server) return;
        server_ = server;
        schema_ = "zv_test_" + std::to_string(randombytes_random());
        service::PostgresServiceDatabase(server_).execute("CREATE SCHEMA " + schema_, {});
        url_ = server_ + (server_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_ +
               "&application_name=" + schema_;
    }
    ~TestDatabase() {
        if (schema_.empty()) return;
        try {
            service::PostgresServiceDatabase(server_).execute("DROP SCHEMA " + schema_ + " CASCADE", {});
        } catch (const service::DatabaseError&) {
            // A server gone at the end leaves nothing to tidy.
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    static bool postgresql() {
        const char* server = std::getenv("ZV_TEST_POSTGRESQL");
        return server && *server;
    }
    // For ZelvanService::Options::database: empty for SQLite.
    const std::string& url() const { return url_; }
    // Ends the server's sessions of this test's services, as a server restart would.
    void endSessions() const {
        service::PostgresServiceDatabase(server_).query(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = ?", {schema_});
    }

private:
    std::string server_;
    std::string schema_;
    std::string url_;
};

}  // namespace zv::testing

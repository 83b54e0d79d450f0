#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "Database.h"

namespace zv::service {

// The shared engine: one connection to a PostgreSQL server that every instance of the service
// uses. Each distinct statement is prepared once per connection. Writers of all instances take
// one advisory lock at begin, so a write transaction sees what it checks stay as it was until
// it commits, as with the embedded engine. The count of committed changes is a sequence,
// advanced after each committed write, so every instance learns when the store changed.
class PostgresServiceDatabase final : public Database {
public:
    // Connects to `url` ("postgresql://user@host:port/database"). Throws DatabaseError, whose
    // message never holds the password.
    explicit PostgresServiceDatabase(const std::string& url);

    // The statement with each `?` outside quotes numbered as PostgreSQL wants it: $1, $2, ...
    static std::string numberedPlaceholders(std::string_view sql);

    Engine engine() const override { return Engine::Postgresql; }
    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& parameters) override;
    std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& parameters) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    std::uint64_t committedChanges() override;

private:
    struct Finish {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    struct Clear {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    using Result = std::unique_ptr<PGresult, Clear>;

    Result run(std::string_view sql, const std::vector<SqlValue>& parameters);
    Result runOnce(std::string_view sql, const std::vector<SqlValue>& parameters);
    const std::string& prepared(std::string_view sql);
    [[noreturn]] void fail(const PGresult* result);
    void noteChange();

    std::unique_ptr<PGconn, Finish> connection_;
    std::unordered_map<std::string, std::string> statements_;  // SQL -> prepared name
    bool inTransaction_ = false;
    bool changed_ = false;
    bool reconnected_ = false;  // by the last failure
};

}  // namespace zv::service

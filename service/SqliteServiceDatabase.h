#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Database.h"

namespace zv::service {

// The embedded engine: one SQLite file in WAL mode with foreign keys on, shared by every
// connection of the process (one per serving thread). Readers never wait. Writers of this
// process queue on one lock before they ask SQLite for the file's write lock: SQLite's own
// wait sleeps and retries, which under load leaves some writers waiting for seconds; the
// busy timeout is then only for writers in other processes.
class SqliteServiceDatabase final : public Database {
public:
    static constexpr int kBusyTimeoutMs = 10000;

    // What every connection of the process to one file shares.
    struct Shared {
        std::mutex writers;
        std::atomic<std::uint64_t> committedChanges{0};
    };

    // Creates the file owner-only when it is missing. Throws DatabaseError.
    SqliteServiceDatabase(const std::string& path, std::shared_ptr<Shared> shared);

    Engine engine() const override { return Engine::Sqlite; }
    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& parameters) override;
    std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& parameters) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    // Counts this process's commits only: the data directory belongs to one process.
    std::uint64_t committedChanges() override;

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    struct Finalize {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    sqlite3_stmt* prepared(std::string_view sql, const std::vector<SqlValue>& parameters);
    [[noreturn]] void fail(int rc);

    void noteCommittedChanges();

    std::shared_ptr<Shared> shared_;
    sqlite3_int64 changesSeen_ = 0;
    std::unique_lock<std::mutex> writing_;
    std::unique_ptr<sqlite3, Close> db_;
    std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, Finalize>> statements_;
};

}  // namespace zv::service

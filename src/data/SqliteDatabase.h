#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data/Value.h"

namespace zv::data {

// One SQLite connection. Every failing call becomes a SqliteDatabase::Error; prepared
// statements are kept per SQL text for the life of the connection.
class SqliteDatabase {
public:
    class Error : public std::runtime_error {
    public:
        Error(const std::string& message, int extendedCode)
            : std::runtime_error(message), extendedCode_(extendedCode) {}
        int extendedCode() const { return extendedCode_; }
        int primaryCode() const { return extendedCode_ & 0xff; }

    private:
        int extendedCode_;
    };

    // A cached statement in use: bindings and the cursor are reset when it goes out of
    // scope, so the next user of the same SQL text starts clean.
    class Statement {
    public:
        Statement(SqliteDatabase& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
        Statement(Statement&& other) noexcept : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        Statement& operator=(Statement&&) = delete;
        ~Statement();

        // 1-based like SQLite. Dates bind as integer milliseconds, booleans as 0/1.
        void bind(int index, const Value& value);
        // Steps once; true while a row is available.
        bool step();
        // Runs to completion, for statements that return no rows.
        void run();

        bool isNull(int column) const;
        std::int64_t columnInt(int column) const;
        double columnDouble(int column) const;
        std::string columnText(int column) const;
        // The column as SQLite holds it: nothing, integer, double or text.
        Value columnValue(int column) const;

    private:
        SqliteDatabase* db_;
        sqlite3_stmt* stmt_;
    };

    // One write transaction (BEGIN IMMEDIATE): rolled back when it goes out of scope
    // without commit(), so an exception half-way through writes nothing.
    class Transaction {
    public:
        explicit Transaction(SqliteDatabase& db);
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction();

        void commit();

    private:
        SqliteDatabase& db_;
        bool open_ = true;
    };

    // How long a write waits for another connection (another process on the same store)
    // to finish its transaction before it fails as busy.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens a database file for reading and writing. A missing file is created first,
    // readable and writable by its owner only; SQLite gives its -wal and -shm files the
    // same mode.
    explicit SqliteDatabase(const std::string& path);

    // An identifier (table, column, index name) as SQL text, safely quoted.
    static std::string quoted(std::string_view identifier);

    Statement prepare(std::string_view sql);
    // Runs one or more statements that take no parameters.
    void execute(const std::string& sql);
    // The single integer of a query such as "PRAGMA user_version".
    std::int64_t queryInt(std::string_view sql);
    // The row id SQLite gave the last row this connection inserted.
    std::int64_t lastInsertRowid() const;

    // Turns a result code into an Error carrying SQLite's message for the connection.
    int check(int rc);

private:
    struct CloseConnection {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };

    // Declared first, so the connection closes only after every statement is finalized.
    std::unique_ptr<sqlite3, CloseConnection> db_;
    std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, FinalizeStatement>> statements_;
};

}  // namespace zv::data

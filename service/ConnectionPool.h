#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "Database.h"

namespace zv::service {

// Connections for the serving threads: each request borrows one and gives it back when
// done, so no two threads ever share a connection and none is opened per request. With a
// limit, a request finds every connection lent waits for one to come back: a database server
// takes only so many connections from all instances together.
class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<Database>()>;
    static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Database> db) : pool_(&pool), db_(std::move(db)) {}
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) noexcept = default;
        ~Lease() {
            if (db_) pool_->giveBack(std::move(db_));
        }
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Database> db_;
    };

    explicit ConnectionPool(Factory factory, std::size_t limit = kUnlimited)
        : factory_(std::move(factory)), limit_(limit) {}

    // Throws what the factory throws when a new connection cannot be opened.
    Lease acquire();

private:
    void giveBack(std::unique_ptr<Database> db);

    Factory factory_;
    std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
    std::size_t open_ = 0;
};

}  // namespace zv::service

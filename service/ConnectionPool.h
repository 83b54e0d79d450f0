#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Database.h"

namespace zv::service {

// Connections for the serving threads: each request borrows one and gives it back when
// done, so no two threads ever share a connection and none is opened per request.
class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<Database>()>;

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

    explicit ConnectionPool(Factory factory) : factory_(std::move(factory)) {}

    Lease acquire();

private:
    void giveBack(std::unique_ptr<Database> db);

    Factory factory_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace zv::service

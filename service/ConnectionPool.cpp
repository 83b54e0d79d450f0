/*
 * Lends connections: acquire reuses an idle one or opens one while below the limit, else waits; a
 * Lease's destructor hands its connection back through giveBack.
 */
#include "ConnectionPool.h"

namespace zv::service {

ConnectionPool::Lease ConnectionPool::acquire() {
    {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty() || open_ < limit_; });
        if (!idle_.empty()) {
            auto db = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(db));
        }
        // Counting the connection before unlocking reserves its slot, so the factory can run
        // outside the lock without other threads overshooting the limit.
        ++open_;
    }
    try {
        return Lease(*this, factory_());
    } catch (...) {
        std::lock_guard lock(mutex_);
        // A failed open frees its reserved slot and wakes one waiter, which may then open in its
        // place.
        --open_;
        returned_.notify_one();
        throw;
    }
}

void ConnectionPool::giveBack(std::unique_ptr<Database> db) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(db));
    }
    returned_.notify_one();
}

}  // namespace zv::service

/*
 * Tests how ConnectionPool lends connections under a limit of one, using FakeDatabase, whose every
 * operation does nothing, so only lending, waiting and failed opens are under test. Each pool is
 * built from a factory lambda that counts or fails its calls, and std::async with timeouts shows
 * whether acquire blocks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "ConnectionPool.h"

namespace zv::service {
namespace {

using namespace std::chrono_literals;

class FakeDatabase final : public Database {
public:
    Engine engine() const override { return Engine::Sqlite; }
    std::vector<SqlRow> query(std::string_view, const std::vector<SqlValue>&) override { return {}; }
    std::int64_t execute(std::string_view, const std::vector<SqlValue>&) override { return 0; }
    void begin() override {}
    void commit() override {}
    void rollback() override {}
    std::uint64_t committedChanges() override { return 0; }
};

TEST(ConnectionPoolTest, AtTheLimitABorrowerWaitsForAConnectionToComeBack) {
    int opened = 0;
    ConnectionPool pool([&] {
        ++opened;
        return std::make_unique<FakeDatabase>();
    }, 1);
    std::optional<ConnectionPool::Lease> first = pool.acquire();
    Database* lent = &**first;
    // This acquire must block while the only connection is lent. Once first.reset() gives the
    // lease back, the waiting borrower receives the same object, and the factory has run only
    // once.
    auto second = std::async(std::launch::async, [&] { return &*pool.acquire(); });
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
    first.reset();
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(second.get(), lent);
    EXPECT_EQ(opened, 1);
}

// A database that cannot be reached for a while must not use up the pool for good.
TEST(ConnectionPoolTest, AConnectionThatFailedToOpenFreesItsPlace) {
    int attempts = 0;
    ConnectionPool pool([&]() -> std::unique_ptr<Database> {
        // The first open throws. The later acquire must still be able to open a connection, which
        // shows the failed attempt did not keep the single place.
        if (++attempts == 1) throw DatabaseError("connection refused", false);
        return std::make_unique<FakeDatabase>();
    }, 1);
    EXPECT_THROW(pool.acquire(), DatabaseError);
    auto later = std::async(std::launch::async, [&] { pool.acquire(); });
    EXPECT_EQ(later.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace zv::service

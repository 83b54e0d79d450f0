/*
 * Checks that AnswerCache serves a kept answer only at the store version it was built from, and
 * never lets an older version replace a newer one. It also checks that a key beyond kCapacity
 * drops earlier keys.
 */
#include <gtest/gtest.h>

#include "AnswerCache.h"

namespace {

using zv::service::AnswerCache;

TEST(AnswerCacheTest, AnAnswerIsServedOnlyWhileTheStoreIsAsItWasBuilt) {
    AnswerCache cache;
    EXPECT_FALSE(cache.find("a", 0));
    cache.keep("a", 3, "three");
    EXPECT_EQ(cache.find("a", 3), "three");
    EXPECT_FALSE(cache.find("a", 4)) << "the store changed since";
    EXPECT_FALSE(cache.find("b", 3));

    // A slow request that read an older store must not replace a newer answer.
    cache.keep("a", 5, "five");
    cache.keep("a", 4, "four");
    EXPECT_EQ(cache.find("a", 5), "five");
}

TEST(AnswerCacheTest, KeysBeyondTheCapacityStartAfresh) {
    AnswerCache cache;
    for (std::size_t i = 0; i < AnswerCache::kCapacity; ++i) cache.keep("host" + std::to_string(i), 1, "answer");
    EXPECT_TRUE(cache.find("host0", 1));
    cache.keep("one more", 1, "answer");
    // One key past kCapacity drops host0, while the new key is still served.
    EXPECT_FALSE(cache.find("host0", 1));
    EXPECT_EQ(cache.find("one more", 1), "answer");
}

}  // namespace

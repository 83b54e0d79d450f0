/*
 * Checks PictureCache, a byte-bounded cache from URL to shared picture that evicts the least
 * recently used entries first. find counts as a use. After inserting, erasing or changing the
 * bound, bytes() must stay at or below bound().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webclient/PictureCache.h"

using zv::webclient::Picture;
using zv::webclient::PictureCache;

namespace {

// A picture of `kilobytes` KiB of pixels.
std::shared_ptr<const Picture> picture(int kilobytes) {
    // 16 × 16k pixels at four bytes each is 1024k bytes; for example, picture(2) is 2048 bytes.
    return std::make_shared<const Picture>(16, 16 * kilobytes, std::vector<std::uint8_t>(1024u * kilobytes));
}

std::vector<std::string> cached(PictureCache& cache, const std::vector<std::string>& urls) {
    std::vector<std::string> present;
    for (const std::string& url : urls) {
        if (cache.find(url)) present.push_back(url);
    }
    return present;
}

}  // namespace

TEST(PictureCache, EvictsTheLeastRecentlyUsedFirst) {
    PictureCache cache(4 * 1024);
    const auto a = picture(1);
    cache.insert("a", a);
    cache.insert("b", picture(1));
    cache.insert("c", picture(1));
    cache.insert("d", picture(1));
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.bytes(), 4u * 1024);
    EXPECT_EQ(cache.find("a"), a);  // now b is the oldest
    // e needs 2048 bytes with 4096 of 4096 used, so b and c go, the two oldest, and a, d and e
    // remain.
    cache.insert("e", picture(2));  // needs the room of two
    EXPECT_EQ(cached(cache, {"a", "b", "c", "d", "e"}), (std::vector<std::string>{"a", "d", "e"}));
    EXPECT_EQ(cache.bytes(), 4u * 1024);
    EXPECT_LE(cache.bytes(), cache.bound());
}

TEST(PictureCache, ReplacingAUrlCountsOnlyTheNewPicture) {
    PictureCache cache(8 * 1024);
    cache.insert("a", picture(3));
    cache.insert("a", picture(1));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 1024u);
    EXPECT_EQ(cache.find("a")->byteSize(), 1024u);
    cache.insert("a", nullptr);  // a download that gave no picture
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(PictureCache, APictureOverTheBoundIsNotKeptNorKeepsAnOldOne) {
    PictureCache cache(4 * 1024);
    cache.insert("small", picture(1));
    cache.insert("url", picture(2));
    // 5 KiB exceeds the 4 KiB bound, so the new picture is not kept and the old 2 KiB one for url
    // goes too, leaving 1 KiB.
    cache.insert("url", picture(5));
    EXPECT_FALSE(cache.find("url"));
    EXPECT_TRUE(cache.find("small")) << "nothing is evicted for a picture that cannot stay";
    EXPECT_EQ(cache.bytes(), 1024u);
    // A picture of exactly the bound fits, but only once small is evicted.
    cache.insert("exact", picture(4));
    EXPECT_EQ(cached(cache, {"small", "exact"}), std::vector<std::string>{"exact"});
}

TEST(PictureCache, EraseClearAndALowerBound) {
    PictureCache cache(8 * 1024);
    for (const char* url : {"a", "b", "c", "d"}) cache.insert(url, picture(2));
    cache.erase("b");
    cache.erase("missing");
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.bytes(), 6u * 1024);
    cache.find("a");
    // After erasing b and finding a, the order from oldest is c, d, a; lowering the bound from 6
    // to 4 KiB drops only c.
    cache.setBound(4 * 1024);
    EXPECT_EQ(cached(cache, {"a", "b", "c", "d"}), (std::vector<std::string>{"a", "d"}));
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_FALSE(cache.find("a"));
    // The default bound is 32 MiB.
    EXPECT_EQ(PictureCache().bound(), 32u << 20);
}

TEST(PictureCache, AnEvictedPictureLivesOnWithItsHolder) {
    PictureCache cache(1024);
    cache.insert("a", picture(1));
    // held shares ownership of the picture, so evicting it from the cache does not free it.
    const auto held = cache.find("a");
    cache.insert("b", picture(1));
    EXPECT_FALSE(cache.find("a"));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->byteSize(), 1024u);
}

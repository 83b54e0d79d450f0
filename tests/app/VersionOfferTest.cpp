/*
 * Tests how an offered version is compared with the installed one and how it is picked from a
 * parsed version list.
 */
#include <gtest/gtest.h>

#include "app/VersionOffer.h"

namespace zv::app {
namespace {

// Only a strictly larger number is newer. A leading space is accepted, and text after the number,
// as in 1.3.7, is ignored.
TEST(VersionOfferTest, ComparesVersionsAsOneDecimalNumberEach) {
    struct Case {
        const char* installed;
        const char* offered;
        bool newer;
    } cases[] = {
        {"1.2", "1.2", false},  {"1.2", "1.3", true},   {"1.2", "1.10", false},  // 1.10 reads as 1.1
        {"1.2", "2", true},     {"1.2", "abc", false},  {"abc", "0.1", true},    // no number reads as 0
        {"1.2", " 1.5", true},  {"1.2", "1.3.7", true}, {"1.20", "1.2", false},  // equal numbers, other text
        {"1.0", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionOffer::isNewer(c.installed, c.offered), c.newer) << c.installed << " vs " << c.offered;
    }
}

TEST(VersionOfferTest, TakesTheFirstNonEmptyVersionNumber) {
    using List = webclient::ParsedList;
    // Entries with an empty version_number, or no such key, are skipped and the first non-empty
    // one wins; a value under another key never counts.
    EXPECT_EQ(VersionOffer::offeredVersion(List{{{"version_number", ""}}, {{"name", "x"}}, {{"version_number", "1.3"}},
                                                {{"version_number", "1.4"}}}),
              "1.3");
    EXPECT_EQ(VersionOffer::offeredVersion(List{{{"version_number", ""}}, {{"name", "1.5"}}}), std::nullopt);
    EXPECT_EQ(VersionOffer::offeredVersion(List{}), std::nullopt);
}

}  // namespace
}  // namespace zv::app

/*
 * Checks the paged list's bookkeeping with no network. Each test asks refresh or loadMore which
 * page to request, reports pageArrived or pageFailed for it, and checks the records, whether more
 * is offered and the load-more row's text key. A refresh's page 1 replaces the records only when
 * it arrives, and later pages append with already shown ids dropped. An answer for a page no
 * longer awaited is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PagedList.h"

namespace zv::app {
namespace {

// id is what the list matches records on; text marks which answer brought a record.
struct Row {
    std::string id;
    std::string text;
};

using List = PagedList<Row>;

// The list keys records by id, for dropping repeats and for remove.
List makeList() {
    return List([](const Row& row) { return row.id; });
}

// Records with the ids first, first + 1, ... and a text telling which answer brought them.
std::vector<Row> rows(int first, int count, const std::string& text = "") {
    std::vector<Row> out;
    // e.g. rows(15, 20) gives ids 15 to 34.
    for (int i = first; i < first + count; ++i) out.push_back({std::to_string(i), text});
    return out;
}

std::vector<std::string> ids(const List& list) {
    std::vector<std::string> out;
    for (const Row& row : list.items()) out.push_back(row.id);
    return out;
}

// The expected results offer more only when the last page's size is a nonzero multiple of 20. So
// 20 and 40 offer more, while 0, 7 and 39 don't, and a 7 or 0 after a full 20 ends the list. Every
// page after the first must be asked for through loadMore, which returns its number.
TEST(PagedListTest, OffersAnotherPageOnlyAfterFullPages) {
    struct Case {
        std::vector<int> pageSizes;
        bool more;
    } cases[] = {
        {{0}, false}, {{7}, false}, {{20}, true}, {{39}, false}, {{40}, true},  // a server sending more
        {{20, 7}, false}, {{20, 20}, true}, {{20, 0}, false},
    };
    for (const Case& c : cases) {
        List list = makeList();
        int next = 0;
        ASSERT_EQ(list.refresh(), 1);
        for (std::size_t i = 0; i < c.pageSizes.size(); ++i) {
            if (i > 0) {
                ASSERT_EQ(list.loadMore(), static_cast<int>(i + 1));
            }
            ASSERT_TRUE(list.pageArrived(static_cast<int>(i + 1), rows(next, c.pageSizes[i])));
            next += c.pageSizes[i];
        }
        EXPECT_EQ(list.canBeLoadMore(), c.more) << "after " << c.pageSizes.size() << " pages, " << next << " records";
        EXPECT_EQ(std::string(list.loadMoreKey()), c.more ? "load_more_message" : "no_more_message");
        EXPECT_EQ(list.loadMore().has_value(), c.more);
        EXPECT_EQ(list.items().size(), static_cast<std::size_t>(next));
    }
}

// While page 2 is out, loadMore returns nothing, so a second tap can't ask for page 3 ahead of it.
TEST(PagedListTest, SecondTapWhileLoadingIsIgnoredSoNoPageIsSkipped) {
    List list = makeList();
    list.refresh();
    list.pageArrived(1, rows(0, 20));
    ASSERT_EQ(list.loadMore(), 2);
    EXPECT_EQ(std::string(list.loadMoreKey()), "load_more_message_request");
    EXPECT_EQ(list.loadMore(), std::nullopt);
    EXPECT_EQ(list.refresh(), 1);  // a refresh supersedes it; the late page 2 is dropped
    EXPECT_FALSE(list.pageArrived(2, rows(20, 20)));
    EXPECT_FALSE(list.pageFailed(2));
    EXPECT_EQ(list.refresh(), std::nullopt);  // page 1 is already on its way

    // From a fresh page 1 the list pages on normally; a page 3 of one record makes 41.
    ASSERT_TRUE(list.pageArrived(1, rows(0, 20)));
    ASSERT_EQ(list.loadMore(), 2);
    ASSERT_TRUE(list.pageArrived(2, rows(20, 20)));
    ASSERT_EQ(list.loadMore(), 3);
    ASSERT_TRUE(list.pageArrived(3, rows(40, 1)));
    EXPECT_EQ(list.items().size(), 41u);
    EXPECT_EQ(list.items().back().id, "40");
}

// A failed page 2 leaves page at 1 with more still offered, so the next loadMore asks for page 2
// again; 5 records then end the list at 25.
TEST(PagedListTest, FailedPageIsAskedAgainByTheLoadMoreRow) {
    List list = makeList();
    list.refresh();
    list.pageArrived(1, rows(0, 20));
    ASSERT_EQ(list.loadMore(), 2);
    ASSERT_TRUE(list.pageFailed(2));
    EXPECT_EQ(list.page(), 1);
    EXPECT_TRUE(list.canBeLoadMore());
    EXPECT_EQ(std::string(list.loadMoreKey()), "load_more_message");
    ASSERT_EQ(list.loadMore(), 2);
    ASSERT_TRUE(list.pageArrived(2, rows(20, 5)));
    EXPECT_EQ(list.items().size(), 25u);
    EXPECT_FALSE(list.canBeLoadMore());
}

// When page 1 fails with nothing shown, loadMore asks for page 1 again, and its arrival counts as
// a replacement, not an append.
TEST(PagedListTest, FailedFirstPageCanStillBeLoaded) {
    List list = makeList();
    ASSERT_EQ(list.refresh(), 1);
    EXPECT_TRUE(list.isRefreshing());
    ASSERT_TRUE(list.pageFailed(1));
    EXPECT_TRUE(list.items().empty());
    ASSERT_EQ(list.loadMore(), 1);
    EXPECT_TRUE(list.isLoadingMore());
    const auto change = list.pageArrived(1, rows(0, 20));
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->replaced);
    EXPECT_EQ(list.items().size(), 20u);
}

// Old records stay through the refresh and through its failure, which also keeps the page at 2.
// Only an arriving page 1 replaces them, here with three records, too few for more.
TEST(PagedListTest, RefreshReplacesTheRecordsOnlyWhenPageOneArrives) {
    List list = makeList();
    list.refresh();
    list.pageArrived(1, rows(0, 20, "old"));
    list.loadMore();
    list.pageArrived(2, rows(20, 20, "old"));

    ASSERT_EQ(list.refresh(), 1);
    EXPECT_EQ(list.items().size(), 40u);  // still shown while the answer is out
    ASSERT_TRUE(list.pageFailed(1));       // offline, or the service refused
    EXPECT_EQ(list.items().size(), 40u);
    EXPECT_EQ(list.page(), 2);

    ASSERT_EQ(list.refresh(), 1);
    const auto change = list.pageArrived(1, rows(100, 3, "new"));
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->replaced);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"100", "101", "102"}));
    EXPECT_FALSE(list.canBeLoadMore());
}

// Page 2 brings 15 to 34, and 15 to 19 are already shown. So 15 records are appended from index
// 20, making 35.
TEST(PagedListTest, AppendingDropsRecordsAlreadyShown) {
    List list = makeList();
    list.refresh();
    list.pageArrived(1, rows(0, 20));
    list.loadMore();
    // New statuses pushed five known ones onto page 2.
    const auto change = list.pageArrived(2, rows(15, 20, "page 2"));
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->replaced);
    EXPECT_EQ(change->first, 20u);
    EXPECT_EQ(list.items().size(), 35u);
    EXPECT_EQ(list.items()[15].text, "");  // the first copy stays
    EXPECT_TRUE(list.canBeLoadMore());     // page 2 was full, so page 3 may exist

    // Records without an id cannot be matched and are all kept.
    list.loadMore();
    // Both id-less records are appended, while 35 sent twice is added once: 35 + 2 + 1 = 38.
    list.pageArrived(3, {{"", "a"}, {"", "b"}, {"35", ""}, {"35", ""}});
    EXPECT_EQ(list.items().size(), 38u);
}

// Cached records show at once while page 1 is requested; meanwhile neither loadMore nor refresh
// asks for anything. Its full page of 20 replaces all 45, and page 2 can follow.
TEST(PagedListTest, OpeningFromTheCacheShowsItAndAsksForPageOne) {
    List list = makeList();
    EXPECT_EQ(list.openWithCache(rows(0, 45, "cached")), 1);
    EXPECT_EQ(list.items().size(), 45u);
    EXPECT_TRUE(list.isRefreshing());
    EXPECT_EQ(list.loadMore(), std::nullopt);
    EXPECT_EQ(list.refresh(), std::nullopt);

    ASSERT_TRUE(list.pageArrived(1, rows(3, 20, "fresh")));
    EXPECT_EQ(list.items().size(), 20u);
    EXPECT_EQ(list.items().front().text, "fresh");
    EXPECT_EQ(list.loadMore(), 2);
}

// A failed opening refresh leaves the 7 cached records on screen.
TEST(PagedListTest, CachedRecordsStayWhenTheOpeningRefreshFails) {
    List list = makeList();
    list.openWithCache(rows(0, 7));
    ASSERT_TRUE(list.pageFailed(1));
    EXPECT_EQ(list.items().size(), 7u);
    EXPECT_EQ(list.loadMore(), 1);  // the row retries page 1, which then replaces the cache
}

// remove reports whether a record with that id was there, so removing 1 a second time gives false.
TEST(PagedListTest, RemovesARecordById) {
    List list = makeList();
    list.refresh();
    list.pageArrived(1, rows(0, 3));
    EXPECT_TRUE(list.remove("1"));
    EXPECT_EQ(ids(list), (std::vector<std::string>{"0", "2"}));
    EXPECT_FALSE(list.remove("1"));
    EXPECT_FALSE(list.remove(""));
    list.refresh();
    list.pageArrived(1, rows(0, 3));  // it may come back when the service still has it
    EXPECT_EQ(list.items().size(), 3u);
}

}  // namespace
}  // namespace zv::app

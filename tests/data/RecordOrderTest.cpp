/*
 * Checks the comparators that order comments, private messages, messages and activity records
 * newest first. Each list is sorted with std::stable_sort, so entries the comparator treats as
 * equal keep their input order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/RecordOrder.h"

using namespace zv::data;
using zv::platform::Date;
using zv::platform::Duration;

namespace {

// Builds a comment with only create_time set, the field this test orders by.
ZVComment comment(const char* createTime) {
    ZVComment c;
    c.create_time = createTime;
    return c;
}

}  // namespace

TEST(RecordOrder, CommentsAndPrivateMessagesByParsedTimeNewestFirst) {
    std::vector<ZVComment> comments{comment("2011-05-06 23:59:59"), comment("not a time"),
                                     comment("2011-05-07 09:30:00"), comment("2011-05-06 08:00:00")};
    // The unparsable time ends up last, behind all three dated comments.
    std::stable_sort(comments.begin(), comments.end(), compareCommentByTimestamp);
    std::vector<std::string> order;
    for (const auto& c : comments) order.push_back(*c.create_time);
    EXPECT_EQ(order, (std::vector<std::string>{"2011-05-07 09:30:00", "2011-05-06 23:59:59", "2011-05-06 08:00:00",
                                               "not a time"}));

    ZVPriMsg newer, older, missing;
    newer.pubtime = "2011-05-07 09:30:00";
    older.pubtime = "2011-05-06 23:59:59";
    missing.pubtime.reset();
    EXPECT_TRUE(comparePrimsgByTimestamp(newer, older));
    EXPECT_FALSE(comparePrimsgByTimestamp(older, newer));
    // A missing pubtime sorts after any present one.
    EXPECT_TRUE(comparePrimsgByTimestamp(older, missing));
}

TEST(RecordOrder, MessagesByTextKeepingEqualTimesInInputOrder) {
    std::vector<ZVMessage> messages(4);
    const char* times[] = {"2011-05-06 10:00:00", "2011-05-07 10:00:00", "2011-05-06 10:00:00",
                           "2011-05-06 09:00:00"};
    for (int i = 0; i < 4; ++i) {
        messages[i].msg_id = std::to_string(i);
        messages[i].msg_create_time = times[i];
    }
    // The two identical times compare false in both directions, which lets stable_sort keep index
    // 0 ahead of index 2.
    EXPECT_FALSE(compareMessageByTimestamp(messages[0], messages[2]));
    EXPECT_FALSE(compareMessageByTimestamp(messages[2], messages[0]));
    std::stable_sort(messages.begin(), messages.end(), compareMessageByTimestamp);
    std::vector<std::string> ids;
    for (const auto& m : messages) ids.push_back(*m.msg_id);
    // Index 1 comes first as the later day, then the two equal 10:00 entries in input order, then
    // the 09:00 one.
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "0", "2", "3"}));
}

TEST(RecordOrder, ActivityRecordsByCaseDateNewestFirst) {
    ADByMins early, late;
    early.caseDate = Date(Duration(1000));
    late.caseDate = Date(Duration(1001));
    EXPECT_TRUE(compareAdByMinsByTimestamp(late, early));
    EXPECT_FALSE(compareAdByMinsByTimestamp(early, late));
    // Equal caseDates compare false both ways, as a strict weak ordering requires.
    EXPECT_FALSE(compareAdByMinsByTimestamp(early, early));
}

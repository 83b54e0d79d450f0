/*
 * Newest-first comparators for four record kinds: messages compare their time text as is, ads
 * their caseDate, and comments and private messages go through serviceTime, which parses the text
 * into a Date.
 */
#include "data/RecordOrder.h"

#include <optional>
#include <string>

#include "platform/LocalTime.h"

namespace zv::data {
namespace {

// A missing time and one that parseDate rejects both become Date::min(), so they sort after every
// parsed time and compare equal to each other.
Date serviceTime(const std::optional<std::string>& text) {
    if (!text) return Date::min();
    return platform::parseDate(*text, "yyyy-MM-dd HH:mm:ss").value_or(Date::min());
}

}  // namespace

bool compareMessageByTimestamp(const ZVMessage& a, const ZVMessage& b) {
    // Plain string comparison, so order follows character codes; a missing time becomes the empty
    // text and sorts after every non-empty one.
    return a.msg_create_time.value_or("") > b.msg_create_time.value_or("");
}

bool compareAdByMinsByTimestamp(const ADByMins& a, const ADByMins& b) { return a.caseDate > b.caseDate; }

bool compareCommentByTimestamp(const ZVComment& a, const ZVComment& b) {
    return serviceTime(a.create_time) > serviceTime(b.create_time);
}

bool comparePrimsgByTimestamp(const ZVPriMsg& a, const ZVPriMsg& b) {
    return serviceTime(a.pubtime) > serviceTime(b.pubtime);
}

}  // namespace zv::data

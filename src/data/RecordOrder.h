#pragma once

#include "data/ADByMins.h"
#include "data/ZVComment.h"
#include "data/ZVMessage.h"
#include "data/ZVPriMsg.h"

namespace zv::data {

// Newest-first orders: each is true when a comes before b. They are strict orderings, so
// std::stable_sort keeps records with equal keys in their input order.

// msg_create_time compared as text; a missing time counts as the empty text.
bool compareMessageByTimestamp(const ZVMessage& a, const ZVMessage& b);
bool compareAdByMinsByTimestamp(const ADByMins& a, const ADByMins& b);
// create_time and pubtime read as local "yyyy-MM-dd HH:mm:ss"; a time that does not
// parse sorts as the oldest.
bool compareCommentByTimestamp(const ZVComment& a, const ZVComment& b);
bool comparePrimsgByTimestamp(const ZVPriMsg& a, const ZVPriMsg& b);

}  // namespace zv::data

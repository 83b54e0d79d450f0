/*
 * Accepts an answer only when its last entry has stat "ok", and then drops that entry.
 */
#include "webclient/AnswerStatus.h"

namespace zv::webclient {

bool takeOkStatus(ParsedList& list) {
    if (list.empty()) return false;
    const auto stat = list.back().find("stat");
    if (stat == list.back().end() || stat->second != "ok") return false;
    list.pop_back();
    return true;
}

}  // namespace zv::webclient

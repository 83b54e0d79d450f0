/*
 * Collects every operation group into one ServiceApi and formats stored millisecond times for
 * answers.
 */
#include "Operations.h"

#include "platform/LocalTime.h"

namespace zv::service {

void addOperations(ServiceApi& api) {
    addMemberOperations(api);
    addProfileOperations(api);
    addUploadOperations(api);
    addPeopleOperations(api);
    addFollowOperations(api);
    addStatusOperations(api);
    addCommentOperations(api);
    addPrimsgOperations(api);
}

std::string answerTime(std::int64_t ms) {
    // The millisecond count becomes a platform date before it is formatted.
    return platform::formatDate(platform::Date(platform::Duration(ms)), "yyyy-MM-dd HH:mm:ss");
}

}  // namespace zv::service

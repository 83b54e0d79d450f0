#pragma once

#include <cstdint>
#include <string>

#include "ServiceApi.h"

namespace zv::service {

// Each group of operations adds itself to the API.
void addMemberOperations(ServiceApi& api);
void addProfileOperations(ServiceApi& api);
void addUploadOperations(ServiceApi& api);
void addPeopleOperations(ServiceApi& api);
void addFollowOperations(ServiceApi& api);
void addStatusOperations(ServiceApi& api);
void addCommentOperations(ServiceApi& api);
void addPrimsgOperations(ServiceApi& api);

// All of them.
void addOperations(ServiceApi& api);

// Times in answers: local "yyyy-MM-dd HH:mm:ss".
std::string answerTime(std::int64_t ms);

}  // namespace zv::service

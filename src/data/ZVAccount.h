#pragma once

#include <cstdint>
#include <memory>

#include "data/ZVProfile.h"

namespace zv::data {

// The user of this device as the rest of the system sees it.
class ZVAccount {
public:
    ZVAccount();

    ZVProfile& profile() { return *profile_; }
    const ZVProfile& profile() const { return *profile_; }

    std::int32_t currentDayStepCount = 0;
    std::int32_t currentDayDistance = 0;
    std::int32_t currentDayCalorie = 0;

private:
    std::unique_ptr<ZVProfile> profile_;
};

// The process-wide current account; empty until the application has created one.
ZVAccount* zvCurrentAccount();
void setZvCurrentAccount(ZVAccount* account);

// Reads through the current account: 0 when there is no account.
namespace current {
std::int32_t currentDayStepCount();
std::int32_t currentDayDistance();
std::int32_t currentDayCalorie();
std::int32_t weightP();
std::int32_t walkLengthP();
std::int32_t runLengthP();
std::int32_t mode();
}  // namespace current

}  // namespace zv::data

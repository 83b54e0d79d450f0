#include "data/ZVAccount.h"

namespace zv::data {
namespace {
ZVAccount*& currentSlot() {
    static ZVAccount* account = nullptr;
    return account;
}
}  // namespace

ZVAccount::ZVAccount() : profile_(std::make_unique<ZVProfile>()) {}

ZVAccount* zvCurrentAccount() { return currentSlot(); }
void setZvCurrentAccount(ZVAccount* account) { currentSlot() = account; }

namespace current {
std::int32_t currentDayStepCount() { return zvCurrentAccount() ? zvCurrentAccount()->currentDayStepCount : 0; }
std::int32_t currentDayDistance() { return zvCurrentAccount() ? zvCurrentAccount()->currentDayDistance : 0; }
std::int32_t currentDayCalorie() { return zvCurrentAccount() ? zvCurrentAccount()->currentDayCalorie : 0; }
std::int32_t weightP() {
    return zvCurrentAccount() ? static_cast<std::int32_t>(zvCurrentAccount()->profile().weightP) : 0;
}
std::int32_t walkLengthP() {
    return zvCurrentAccount() ? static_cast<std::int32_t>(zvCurrentAccount()->profile().walkLengthP) : 0;
}
std::int32_t runLengthP() {
    return zvCurrentAccount() ? static_cast<std::int32_t>(zvCurrentAccount()->profile().runLengthP) : 0;
}
std::int32_t mode() { return zvCurrentAccount() ? static_cast<std::int32_t>(zvCurrentAccount()->profile().mode) : 0; }
}  // namespace current

}  // namespace zv::data

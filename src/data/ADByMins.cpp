#include "data/ADByMins.h"

#include <array>
#include <utility>

#include "platform/RunLoop.h"

namespace zv::data {
namespace {

using Counter = std::int32_t ADByMins::*;

constexpr std::array<std::pair<const char*, Counter>, 3> kCounters{{
    {"aMinsStepsCounts", &ADByMins::aMinsStepsCounts},
    {"aMinsCalorie", &ADByMins::aMinsCalorie},
    {"aMinsDistance", &ADByMins::aMinsDistance},
}};

constexpr std::string_view kCaseDate = "caseDate";

}  // namespace

ADByMins::ADByMins() : caseDate(platform::RunLoop::currentTime()) {}

ValueDictionary ADByMins::properties_aps() const {
    ValueDictionary d;
    d.emplace(kCaseDate, caseDate);
    for (auto [name, field] : kCounters) d.emplace(name, this->*field);
    return d;
}

bool ADByMins::setValue(std::string_view name, const Value& value) {
    if (name == kCaseDate) {
        caseDate = value.isNothing() ? platform::RunLoop::currentTime() : value.toDate();
        return true;
    }
    for (auto [n, field] : kCounters) {
        if (name == n) {
            this->*field = static_cast<std::int32_t>(value.toInt());
            return true;
        }
    }
    return false;
}

}  // namespace zv::data

#include "data/ZVPriMsg.h"

#include <array>
#include <utility>

#include "platform/Log.h"

namespace zv::data {
namespace {

using TextField = ZVPriMsg::Text ZVPriMsg::*;

constexpr std::array<std::pair<const char*, TextField>, 9> kTexts{{
    {"p_id", &ZVPriMsg::p_id},
    {"nickname", &ZVPriMsg::nickname},
    {"postby", &ZVPriMsg::postby},
    {"pubtime", &ZVPriMsg::pubtime},
    {"replay_count", &ZVPriMsg::replay_count},
    {"text", &ZVPriMsg::text},
    {"url", &ZVPriMsg::url},
    {"username", &ZVPriMsg::username},
    {"icon", &ZVPriMsg::icon},
}};

}  // namespace

ValueDictionary ZVPriMsg::properties_aps() const {
    ValueDictionary d;
    for (auto [name, field] : kTexts) {
        if (this->*field) d.emplace(name, *(this->*field));
    }
    return d;
}

bool ZVPriMsg::setValue(std::string_view name, const Value& value) {
    for (auto [n, field] : kTexts) {
        if (name == n) {
            this->*field = value.isNothing() ? Text() : Text(value.toText());
            return true;
        }
    }
    platform::logf("%s value: %s, key: %.*s", "ZVPriMsg::setValue", value.toText().c_str(),
                   static_cast<int>(name.size()), name.data());
    return false;
}

}  // namespace zv::data

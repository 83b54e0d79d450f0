#include "data/ZVComment.h"

#include <array>
#include <utility>

#include "platform/Log.h"

namespace zv::data {
namespace {

using TextField = ZVComment::Text ZVComment::*;

constexpr std::array<std::pair<const char*, TextField>, 8> kTexts{{
    {"content", &ZVComment::content},
    {"create_time", &ZVComment::create_time},
    {"delete_flag", &ZVComment::delete_flag},
    {"user_id", &ZVComment::user_id},
    {"nick_name", &ZVComment::nick_name},
    {"photo", &ZVComment::photo},
    {"user_name", &ZVComment::user_name},
    {"entry_id", &ZVComment::entry_id},
}};

}  // namespace

ValueDictionary ZVComment::properties_aps() const {
    ValueDictionary d;
    for (auto [name, field] : kTexts) {
        if (this->*field) d.emplace(name, *(this->*field));
    }
    return d;
}

bool ZVComment::setValue(std::string_view name, const Value& value) {
    for (auto [n, field] : kTexts) {
        if (name == n) {
            this->*field = value.isNothing() ? Text() : Text(value.toText());
            return true;
        }
    }
    platform::logf("%s value: %s, key: %.*s", "ZVComment::setValue", value.toText().c_str(),
                   static_cast<int>(name.size()), name.data());
    return false;
}

}  // namespace zv::data

#include "data/ZVFollow.h"

#include <array>
#include <utility>

#include "platform/Log.h"

namespace zv::data {
namespace {

using TextField = ZVFollow::Text ZVFollow::*;

constexpr std::array<std::pair<const char*, TextField>, 9> kTexts{{
    {"f_user_id", &ZVFollow::f_user_id},
    {"f_id", &ZVFollow::f_id},
    {"f_user_name", &ZVFollow::f_user_name},
    {"f_nick_name", &ZVFollow::f_nick_name},
    {"f_photo", &ZVFollow::f_photo},
    {"f_create_time", &ZVFollow::f_create_time},
    {"f_is_self_user", &ZVFollow::f_is_self_user},
    {"f_self_follower_flag", &ZVFollow::f_self_follower_flag},
    {"f_self_following_flag", &ZVFollow::f_self_following_flag},
}};

constexpr std::string_view kFriendState = "f_friend_state";

}  // namespace

ValueDictionary ZVFollow::properties_aps() const {
    ValueDictionary d;
    for (auto [name, field] : kTexts) {
        if (this->*field) d.emplace(name, *(this->*field));
    }
    d.emplace(kFriendState, f_friend_state);
    return d;
}

bool ZVFollow::setValue(std::string_view name, const Value& value) {
    for (auto [n, field] : kTexts) {
        if (name == n) {
            this->*field = value.isNothing() ? Text() : Text(value.toText());
            return true;
        }
    }
    if (name == kFriendState) {
        f_friend_state = value.toInt();
        return true;
    }
    platform::logf("%s value: %s, key: %.*s", "ZVFollow::setValue", value.toText().c_str(),
                   static_cast<int>(name.size()), name.data());
    return false;
}

}  // namespace zv::data

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Value.h"

namespace zv::data {

// A user whom the signed-in user follows or is followed by. Texts are kept as sent; a
// text the service left out is nothing rather than empty.
class ZVFollow {
public:
    using Text = std::optional<std::string>;

    Text f_user_id = "";  // the other user's member id
    Text f_id = "";       // the follow relation's id on the service
    Text f_user_name = "";
    Text f_nick_name = "";
    Text f_photo = "";
    Text f_create_time = "";
    std::int64_t f_friend_state = 0;
    Text f_is_self_user = "";
    Text f_self_follower_flag = "";   // whether the other user follows the signed-in user
    Text f_self_following_flag = "";  // whether the signed-in user follows the other user

    // Every field that is not nothing, by name.
    ValueDictionary properties_aps() const;
    // Sets a field by name; nothing clears a text and resets the number. An unknown name
    // is logged and ignored.
    bool setValue(std::string_view name, const Value& value);
};

}  // namespace zv::data

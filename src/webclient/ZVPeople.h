#pragma once

#include <optional>
#include <string>

namespace zv::webclient {

// A person found by a people search. Every text is nothing until the answer gives it.
// `self_following_falg` is "True" when the signed-in user follows the person,
// `self_follower_flag` "True" when the person follows the signed-in user.
class ZVPeople {
public:
    using Text = std::optional<std::string>;
    Text follower_num, people_id, is_self_user, last_login, locationname, nick_name, photo, self_following_falg, sex,
        ta, user_id, user_name, self_follower_flag;
};

}  // namespace zv::webclient

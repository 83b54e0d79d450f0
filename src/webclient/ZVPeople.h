#pragma once

#include <optional>
#include <string>

namespace zv::webclient {

// A person found by a people search. Every text is nothing until the answer gives it.
class ZVPeople {
public:
    using Text = std::optional<std::string>;
    Text follower_num, people_id, is_self_user, last_login, locationname, nick_name, photo, self_following_falg, sex,
        ta, user_id, user_name;
};

}  // namespace zv::webclient

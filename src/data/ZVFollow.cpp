/*
 * Ties each ZVFollow member to its stored name in one table, through which properties_aps reads
 * every field and setValue sets one by name, so the two always use the same names.
 */
#include "data/ZVFollow.h"

#include "data/RecordFields.h"

namespace zv::data {
namespace {

// A member left out of this table is neither reported by properties_aps nor reachable through
// setValue.
const auto kFields = std::make_tuple(
    Field{"f_user_id", &ZVFollow::f_user_id},
    Field{"f_id", &ZVFollow::f_id},
    Field{"f_user_name", &ZVFollow::f_user_name},
    Field{"f_nick_name", &ZVFollow::f_nick_name},
    Field{"f_photo", &ZVFollow::f_photo},
    Field{"f_create_time", &ZVFollow::f_create_time},
    Field{"f_friend_state", &ZVFollow::f_friend_state},
    Field{"f_is_self_user", &ZVFollow::f_is_self_user},
    Field{"f_self_follower_flag", &ZVFollow::f_self_follower_flag},
    Field{"f_self_following_flag", &ZVFollow::f_self_following_flag});

}  // namespace

ValueDictionary ZVFollow::properties_aps() const { return fieldValues(*this, kFields); }

bool ZVFollow::setValue(std::string_view name, const Value& value) {
    return setFieldOrLog(*this, kFields, name, value, "ZVFollow::setValue");
}

}  // namespace zv::data

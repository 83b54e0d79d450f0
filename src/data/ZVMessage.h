#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Value.h"

namespace zv::data {

// A status message of the service. Texts are kept as sent; a text the service left out
// is nothing rather than empty.
class ZVMessage {
public:
    using Text = std::optional<std::string>;

    Text msg_id = "";           // the message's id on the service
    Text msg_content = "";
    Text msg_create_time = "";  // as the service sends it; the sort key
    Text msg_user_name = "";
    Text msg_nick_name = "";
    Text msg_photo = "";
    Text msg_img_id = "";
    Text msg_img_src_s = "";
    Text msg_app_name = "";
    Text msg_app_url = "";
    Text msg_delete_flag = "";
    std::int64_t msg_isread = 0;
    std::int64_t msg_comments_count = 0;
    bool msg_to_self = false;  // the message mentions the user

    // Every field that is not nothing, by name.
    ValueDictionary properties_aps() const;
    // Sets a field by name; nothing clears a text and resets a number. An unknown name is
    // logged and ignored (answers may carry elements the record does not know).
    bool setValue(std::string_view name, const Value& value);
};

}  // namespace zv::data

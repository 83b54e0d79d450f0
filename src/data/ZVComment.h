#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/Value.h"

namespace zv::data {

// A comment on a status message. Texts are kept as sent; a text the service left out is
// nothing rather than empty.
class ZVComment {
public:
    using Text = std::optional<std::string>;

    Text content = "";
    Text create_time = "";  // "yyyy-MM-dd HH:mm:ss"; the sort key
    Text delete_flag = "";
    Text user_id = "";  // the commenting user
    Text nick_name = "";
    Text photo = "";
    Text user_name = "";
    Text entry_id = "";  // the status commented on

    // Every field that is not nothing, by name.
    ValueDictionary properties_aps() const;
    // Sets a field by name; nothing clears it. An unknown name is logged and ignored.
    bool setValue(std::string_view name, const Value& value);
};

}  // namespace zv::data

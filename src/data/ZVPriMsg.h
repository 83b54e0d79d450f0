#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/Value.h"

namespace zv::data {

// A private message. Texts are kept as sent; a text the service left out is nothing
// rather than empty.
class ZVPriMsg {
public:
    using Text = std::optional<std::string>;

    Text p_id = "";  // the message's id on the service
    Text nickname = "";
    Text postby = "";
    Text pubtime = "";  // "yyyy-MM-dd HH:mm:ss"; the sort key
    Text replay_count = "";
    Text text = "";
    Text url = "";
    Text username = "";
    Text icon = "";

    // Every field that is not nothing, by name.
    ValueDictionary properties_aps() const;
    // Sets a field by name; nothing clears it. An unknown name is logged and ignored.
    bool setValue(std::string_view name, const Value& value);
};

}  // namespace zv::data

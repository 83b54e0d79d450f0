#include "data/ZVMessage.h"

#include <array>
#include <utility>

#include "platform/Log.h"

namespace zv::data {
namespace {

using TextField = ZVMessage::Text ZVMessage::*;
using Integer = std::int64_t ZVMessage::*;

constexpr std::array<std::pair<const char*, TextField>, 11> kTexts{{
    {"msg_id", &ZVMessage::msg_id},
    {"msg_content", &ZVMessage::msg_content},
    {"msg_create_time", &ZVMessage::msg_create_time},
    {"msg_user_name", &ZVMessage::msg_user_name},
    {"msg_nick_name", &ZVMessage::msg_nick_name},
    {"msg_photo", &ZVMessage::msg_photo},
    {"msg_img_id", &ZVMessage::msg_img_id},
    {"msg_img_src_s", &ZVMessage::msg_img_src_s},
    {"msg_app_name", &ZVMessage::msg_app_name},
    {"msg_app_url", &ZVMessage::msg_app_url},
    {"msg_delete_flag", &ZVMessage::msg_delete_flag},
}};

constexpr std::array<std::pair<const char*, Integer>, 2> kIntegers{{
    {"msg_isread", &ZVMessage::msg_isread},
    {"msg_comments_count", &ZVMessage::msg_comments_count},
}};

constexpr std::string_view kToSelf = "msg_to_self";

}  // namespace

ValueDictionary ZVMessage::properties_aps() const {
    ValueDictionary d;
    for (auto [name, field] : kTexts) {
        if (this->*field) d.emplace(name, *(this->*field));
    }
    for (auto [name, field] : kIntegers) d.emplace(name, this->*field);
    d.emplace(kToSelf, msg_to_self);
    return d;
}

bool ZVMessage::setValue(std::string_view name, const Value& value) {
    for (auto [n, field] : kTexts) {
        if (name == n) {
            this->*field = value.isNothing() ? Text() : Text(value.toText());
            return true;
        }
    }
    for (auto [n, field] : kIntegers) {
        if (name == n) {
            this->*field = value.toInt();
            return true;
        }
    }
    if (name == kToSelf) {
        msg_to_self = value.toBool();
        return true;
    }
    platform::logf("%s value: %s, key: %.*s", "ZVMessage::setValue", value.toText().c_str(),
                   static_cast<int>(name.size()), name.data());
    return false;
}

}  // namespace zv::data

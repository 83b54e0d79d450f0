/*
 * Ties each ZVMessage member to its field name in a single table; properties_aps and setValue both
 * hand that table to shared helpers, and setValue also passes a label for its log message.
 */
#include "data/ZVMessage.h"

#include "data/RecordFields.h"

namespace zv::data {
namespace {

// Text, integer and flag members share one table, so a new member becomes readable and settable by
// name once it has an entry here.
const auto kFields = std::make_tuple(
    Field{"msg_id", &ZVMessage::msg_id},
    Field{"msg_content", &ZVMessage::msg_content},
    Field{"msg_create_time", &ZVMessage::msg_create_time},
    Field{"msg_user_name", &ZVMessage::msg_user_name},
    Field{"msg_nick_name", &ZVMessage::msg_nick_name},
    Field{"msg_photo", &ZVMessage::msg_photo},
    Field{"msg_img_id", &ZVMessage::msg_img_id},
    Field{"msg_img_src_s", &ZVMessage::msg_img_src_s},
    Field{"msg_app_name", &ZVMessage::msg_app_name},
    Field{"msg_app_url", &ZVMessage::msg_app_url},
    Field{"msg_delete_flag", &ZVMessage::msg_delete_flag},
    Field{"msg_isread", &ZVMessage::msg_isread},
    Field{"msg_comments_count", &ZVMessage::msg_comments_count},
    Field{"msg_to_self", &ZVMessage::msg_to_self});

}  // namespace

ValueDictionary ZVMessage::properties_aps() const { return fieldValues(*this, kFields); }

bool ZVMessage::setValue(std::string_view name, const Value& value) {
    return setFieldOrLog(*this, kFields, name, value, "ZVMessage::setValue");
}

}  // namespace zv::data

/*
 * Lists each comment field once with its name. properties_aps and setValue both work from this
 * table through the RecordFields helpers.
 */
#include "data/ZVComment.h"

#include "data/RecordFields.h"

namespace zv::data {
namespace {

// These names are the keys that records exchange with stored objects, so they must match the
// entity's attribute names.
const auto kFields = std::make_tuple(
    Field{"content", &ZVComment::content},
    Field{"create_time", &ZVComment::create_time},
    Field{"delete_flag", &ZVComment::delete_flag},
    Field{"user_id", &ZVComment::user_id},
    Field{"nick_name", &ZVComment::nick_name},
    Field{"photo", &ZVComment::photo},
    Field{"user_name", &ZVComment::user_name},
    Field{"entry_id", &ZVComment::entry_id});

}  // namespace

ValueDictionary ZVComment::properties_aps() const { return fieldValues(*this, kFields); }

bool ZVComment::setValue(std::string_view name, const Value& value) {
    return setFieldOrLog(*this, kFields, name, value, "ZVComment::setValue");
}

}  // namespace zv::data

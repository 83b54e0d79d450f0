/*
 * Binds each ZVPriMsg member to its name in one table, used both to read all fields and to set one
 * by name.
 */
#include "data/ZVPriMsg.h"

#include "data/RecordFields.h"

namespace zv::data {
namespace {

const auto kFields = std::make_tuple(
    Field{"p_id", &ZVPriMsg::p_id},
    Field{"nickname", &ZVPriMsg::nickname},
    Field{"postby", &ZVPriMsg::postby},
    Field{"pubtime", &ZVPriMsg::pubtime},
    Field{"replay_count", &ZVPriMsg::replay_count},
    Field{"text", &ZVPriMsg::text},
    Field{"url", &ZVPriMsg::url},
    Field{"username", &ZVPriMsg::username},
    Field{"icon", &ZVPriMsg::icon});

}  // namespace

ValueDictionary ZVPriMsg::properties_aps() const { return fieldValues(*this, kFields); }

// The label passed here goes into the log entry for a name the table does not hold.
bool ZVPriMsg::setValue(std::string_view name, const Value& value) {
    return setFieldOrLog(*this, kFields, name, value, "ZVPriMsg::setValue");
}

}  // namespace zv::data

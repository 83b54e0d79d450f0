/*
 * Maps the four fields of a ten-minute activity record to their stored names through one field
 * table. The dictionary export and the by-name setter share that table, so the names they use
 * always match.
 */
#include "data/ADByMins.h"

#include "data/RecordFields.h"
#include "platform/RunLoop.h"

namespace zv::data {
namespace {

const auto kFields = std::make_tuple(Field{"caseDate", &ADByMins::caseDate},
                                     Field{"aMinsStepsCounts", &ADByMins::aMinsStepsCounts},
                                     Field{"aMinsCalorie", &ADByMins::aMinsCalorie},
                                     Field{"aMinsDistance", &ADByMins::aMinsDistance});

}  // namespace

ADByMins::ADByMins() : caseDate(platform::RunLoop::currentTime()) {}

ValueDictionary ADByMins::properties_aps() const { return fieldValues(*this, kFields); }

bool ADByMins::setValue(std::string_view name, const Value& value) { return setField(*this, kFields, name, value); }

}  // namespace zv::data

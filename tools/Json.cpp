/*
 * Prints JSON compactly, replacing invalid UTF-8 rather than throwing.
 */
#include "Json.h"

namespace zv::tool {

std::string jsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace zv::tool

#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace zv::tool {

// Members keep the order they were added in, the order a reader expects them.
using Json = nlohmann::ordered_json;

// Compact JSON text. Stored text may hold bytes that are not UTF-8: each becomes U+FFFD,
// so the result is always valid JSON.
std::string jsonText(const Json& value);

}  // namespace zv::tool

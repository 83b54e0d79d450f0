#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::tool {

std::string toHex(std::span<const std::uint8_t> bytes);
// Hex digits in pairs, white space allowed between them; nothing for anything else.
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text);

}  // namespace zv::tool

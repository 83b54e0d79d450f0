#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv::app {

// The service's reason in a refusal, cut from the raw answer: the text after the first
// `detail="` up to the first `closing` after it (`"></err>` or `">`). Nothing when either
// mark is missing, the reason is empty or the answer is not UTF-8 text.
std::optional<std::string> errorDetail(std::string_view answer, std::string_view closing);

}  // namespace zv::app

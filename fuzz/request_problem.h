#pragma once

#include <cstdlib>
#include <string_view>

#include "RequestParser.h"
#include "platform/Utf8.h"

// A refusal's detail reaches clients inside an XML attribute that some of them cut out of the
// raw text without decoding entities, so it must be UTF-8 without & < > or ".
inline void checkProblem(const zv::service::RequestProblem& problem) {
    const std::string_view detail = problem.detail;
    if (detail.empty() || !zv::platform::isValidUtf8(detail)) std::abort();
    if (detail.find_first_of("&<>\"") != std::string_view::npos) std::abort();
}

#pragma once

#include <string>

#include "ApiError.h"
#include "XmlWriter.h"

namespace zv::service {

// The answer envelope: <rsp stat="ok">…</rsp>, or for a refusal
// <rsp stat="fail"><err code="N" detail="text"></err></rsp>, written with an opening and a
// closing err tag because clients cut the detail text up to "\"></err>".
class Answer {
public:
    // A writer with <rsp stat="ok"> open; the operation adds its children and finishes it.
    static XmlWriter ok();
    static std::string fail(ErrorCode code, const std::string& detail);
};

}  // namespace zv::service

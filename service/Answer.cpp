#include "Answer.h"

namespace zv::service {

// Builds the success and refusal envelopes; the refusal's code attribute is the enum's integer, so
// BadKey writes code="9".
XmlWriter Answer::ok() {
    XmlWriter writer;
    writer.open("rsp", {{"stat", "ok"}});
    return writer;
}

std::string Answer::fail(ErrorCode code, const std::string& detail) {
    XmlWriter writer;
    writer.open("rsp", {{"stat", "fail"}});
    const std::string number = std::to_string(static_cast<int>(code));
    writer.open("err", {{"code", number}, {"detail", detail}});
    return writer.finish();
}

}  // namespace zv::service

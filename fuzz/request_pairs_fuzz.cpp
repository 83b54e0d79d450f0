/*
 * Checks addPairs on arbitrary bytes: a refusal goes to checkProblem, and accepted parameters must
 * respect the parameter count and value size limits, be valid UTF-8, and read back identically
 * once every byte is percent-escaped and the pairs are joined with '&'.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RequestParser.h"
#include "platform/Utf8.h"
#include "request_problem.h"

using zv::service::RequestParameters;
using zv::service::RequestParser;

namespace {

// Escapes every byte, even letters, so the reread cannot depend on which characters addPairs
// treats specially; for example "a=" becomes "%61%3D".
std::string escaped(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

}  // namespace

// Query and form text: accepted parameters respect every limit and survive being escaped
// and read again; a refusal has a detail fit for the answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RequestParameters parameters;
    if (const auto problem = RequestParser::addPairs(text, parameters)) {
        checkProblem(*problem);
        return 0;
    }
    if (parameters.values.size() > RequestParser::kMaxParameters || parameters.upload) std::abort();
    std::string again;
    for (const auto& [key, value] : parameters.values) {
        if (key.empty() || key.size() > RequestParser::kMaxValueBytes) std::abort();
        if (value.size() > RequestParser::kMaxValueBytes) std::abort();
        if (!zv::platform::isValidUtf8(key) || !zv::platform::isValidUtf8(value)) std::abort();
        again += escaped(key) + "=" + escaped(value) + "&";
    }
    RequestParameters reread;
    // The trailing '&' after the last pair must also be accepted, and the reread must fail on
    // nothing and match key for key.
    if (RequestParser::addPairs(again, reread) || reread.values != parameters.values) std::abort();
    return 0;
}

/*
 * Reads "a=b&c=d" text from a query or form body into RequestParameters. Each pair is split at its
 * first '=', both parts are percent-decoded, and then each is checked for length, UTF-8 and the
 * parameter count. The first problem found stops the parse and is returned as a RequestProblem;
 * pairs read before it stay in the parameters.
 */
#include "RequestParser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/Utf8.h"

namespace zv::service {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A refusal names the parameter only when its name can go into the answer as it is: the
// detail is cut out of the raw answer by some clients, and the key may be anything a client sent.
std::string parameterName(const std::string& key) {
    // The unsigned char argument keeps bytes above 0x7F valid input for isalnum.
    const bool plain = key.size() <= 64 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '_' || c == '.' || c == '-';
                       });
    return plain ? "parameter " + key : "a parameter";
}

}  // namespace

const std::string* RequestParameters::find(const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

// Only %XY escapes are decoded; '+' stays a plus. Decoded bytes may be anything, so UTF-8 is
// checked by the caller.
std::optional<std::string> RequestParser::percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // This refuses an escape cut off at the end. In "%4", i + 2 equals the size 2.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}


std::optional<RequestProblem> RequestParser::addPairs(std::string_view text, RequestParameters& parameters) {
    std::size_t pos = 0;
    // The <= lets the last pair, the one after the final '&', be read. Empty pairs from "&&" or a
    // trailing '&' are skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('&', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pair = text.substr(pos, end - pos);
        pos = end + 1;
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const auto key = percentDecode(pair.substr(0, equals));
        // A pair without '=' has an empty value. In "a==b", the key is "a" and the value is "=b".
        const auto value = percentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!key || !value) return RequestProblem{"malformed percent escape in the parameters"};
        if (key->empty()) return RequestProblem{"a parameter without a name"};
        // Lengths are checked after decoding, so "%41" counts as one byte.
        if (key->size() > kMaxValueBytes || value->size() > kMaxValueBytes) {
            return RequestProblem{parameterName(*key) + " is longer than " + std::to_string(kMaxValueBytes) + " bytes"};
        }
        if (!platform::isValidUtf8(*key) || !platform::isValidUtf8(*value)) return RequestProblem{"parameters must be UTF-8"};
        // The limit counts distinct keys, so repeating a key already present is never refused.
        if (parameters.values.size() >= kMaxParameters && !parameters.values.count(*key)) {
            return RequestProblem{"too many parameters"};
        }
        // emplace leaves an existing key's first value in place.
        parameters.values.emplace(*key, *value);
    }
    return std::nullopt;
}

}  // namespace zv::service

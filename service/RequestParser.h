#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zv::service {

// What a request says, whichever of the client's three forms carried it: parameters from
// the query (GET), from a form body (POST, sent without a content type), and for the upload
// the bytes of the multipart field "thefile". Keys and values are percent-decoded and must
// be UTF-8.
struct RequestParameters {
    std::map<std::string, std::string> values;
    std::optional<std::string> upload;

    // Nothing when absent.
    const std::string* find(const std::string& key) const;
};

// Why a request could not be read, as a sentence for the error answer.
struct RequestProblem {
    std::string detail;
};

class RequestParser {
public:
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;     // an upload of years of slots fits
    static constexpr std::size_t kMaxValueBytes = 4096;       // any one key or value
    static constexpr std::size_t kMaxParameters = 64;

    // Adds the pairs of "a=b&c=d" text (query or form body) to the parameters. A key given
    // twice keeps its first value.
    static std::optional<RequestProblem> addPairs(std::string_view text, RequestParameters& parameters);

    static std::optional<std::string> percentDecode(std::string_view text);
};

}  // namespace zv::service

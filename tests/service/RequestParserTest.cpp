/*
 * Unit tests of RequestParser::addPairs, which reads a query or form string of key=value pairs
 * into RequestParameters and returns a problem when it refuses. A table of accepted and refused
 * inputs pins down the rules: the first value wins, + stays literal, at most 64 parameters are
 * read, keys and values are limited to kMaxValueBytes, and escapes must decode to well-formed
 * UTF-8. Further tests check that the detail for an overlong key is UTF-8 without markup
 * characters, and that the detail for an overlong value names its key.
 */
#include "RequestParser.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "platform/Utf8.h"

namespace zv::service {
namespace {

// A value of exactly the limit is accepted; one byte more is refused.
const std::string kLimit(RequestParser::kMaxValueBytes, 'x');

struct PairsCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> values;  // what is read when accepted
    // When refused, values is not compared.
    bool refused = false;
};
// Test names carry the printed parameter: the case's name, not its bytes.
void PrintTo(const PairsCase& c, std::ostream* out) { *out << c.name; }

class AddPairs : public ::testing::TestWithParam<PairsCase> {};

TEST_P(AddPairs, ReadsOrRefuses) {
    RequestParameters parameters;
    // The optional problem is set exactly when the input is refused; its detail is printed on
    // failure.
    const auto problem = RequestParser::addPairs(GetParam().text, parameters);
    EXPECT_EQ(problem.has_value(), GetParam().refused) << (problem ? problem->detail : "accepted");
    if (!GetParam().refused) {
        EXPECT_EQ(parameters.values, GetParam().values);
    }
}

// Keys k0 to k63 for a count of 64, all with the value "v"; the result is compared as a map, so
// key order does not matter.
std::map<std::string, std::string> manyParameters(int count) {
    std::map<std::string, std::string> values;
    for (int i = 0; i < count; ++i) values["k" + std::to_string(i)] = "v";
    return values;
}
// The trailing & leaves an empty final pair, which the first case shows is skipped.
std::string joined(const std::map<std::string, std::string>& values) {
    std::string text;
    for (const auto& [key, value] : values) text += key + "=" + value + "&";
    return text;
}

// The test names come from the case names, so a failing case reads as, for example,
// RequestParser/AddPairs.ReadsOrRefuses/surrogate.
INSTANTIATE_TEST_SUITE_P(
    RequestParser, AddPairs,
    ::testing::Values(
        PairsCase{"empty_pairs_from_a_trailing_ampersand", "method=m&&", {{"method", "m"}}},
        PairsCase{"value_keeps_later_equals_signs", "a=b=c", {{"a", "b=c"}}},
        PairsCase{"plus_is_literal", "a=1+1%2B", {{"a", "1+1+"}}},
        PairsCase{"key_without_value", "flag", {{"flag", ""}}},
        PairsCase{"first_value_wins", "a=1&a=2", {{"a", "1"}}},
        PairsCase{"escaped_utf8", "name=%E5%B0%8F%E6%98%8E", {{"name", "小明"}}},
        PairsCase{"unescaped_utf8_from_a_form_body", "content=Nice run 早", {{"content", "Nice run 早"}}},
        PairsCase{"value_at_the_limit", "a=" + kLimit, {{"a", kLimit}}},
        PairsCase{"sixty_four_parameters", joined(manyParameters(64)), manyParameters(64)},
        PairsCase{"sixty_fifth_parameter", joined(manyParameters(65)), {}, true},
        PairsCase{"value_past_the_limit", "a=" + kLimit + "x", {}, true},
        PairsCase{"key_past_the_limit", kLimit + "x=1", {}, true},
        PairsCase{"escape_cut_short", "a=%4", {}, true},
        PairsCase{"escape_at_the_end", "a=%", {}, true},
        PairsCase{"escape_not_hex", "a=%zz", {}, true},
        PairsCase{"no_name", "=1", {}, true},
        PairsCase{"overlong_encoding", "a=%C0%80", {}, true},
        PairsCase{"surrogate", "a=%ED%A0%80", {}, true},
        PairsCase{"past_u_10ffff", "a=%F4%90%80%80", {}, true},
        PairsCase{"truncated_sequence", "a=%E5%B0", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The detail goes into the answer's XML as text some clients cut out raw, so a key that is
// too long must not carry bytes that are not UTF-8, or & < > ", into it.
struct LongKeyCase {
    const char* name;
    std::string escape;  // repeated to a key of more than the limit
};
void PrintTo(const LongKeyCase& c, std::ostream* out) { *out << c.name; }

class LongKeyDetail : public ::testing::TestWithParam<LongKeyCase> {};

TEST_P(LongKeyDetail, IsUtf8WithoutMarkup) {
    // Each escaped byte takes three characters, so a key longer than three times the limit decodes
    // to more than kMaxValueBytes bytes. For "%E5%B0%8F", that is nine characters for three bytes.
    std::string key;
    while (key.size() <= 3 * RequestParser::kMaxValueBytes) key += GetParam().escape;
    RequestParameters parameters;
    const auto problem = RequestParser::addPairs(key + "=1", parameters);
    ASSERT_TRUE(problem);
    // The detail quotes part of the key, and a byte cut in the middle of a multi-byte character
    // would make it invalid UTF-8.
    EXPECT_TRUE(platform::isValidUtf8(problem->detail)) << problem->detail;
    EXPECT_EQ(problem->detail.find_first_of("&<>\""), std::string::npos) << problem->detail;
}

INSTANTIATE_TEST_SUITE_P(RequestParser, LongKeyDetail,
                         ::testing::Values(LongKeyCase{"character_cut_at_the_quoted_length", "%E5%B0%8F"},
                                           LongKeyCase{"not_utf8", "%FF"},
                                           LongKeyCase{"markup", "%22%3C%26"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The detail names the key so the client can tell which field was too long.
TEST(RequestParser, TooLongValueNamesItsKey) {
    RequestParameters parameters;
    const auto problem = RequestParser::addPairs("content=" + kLimit + "x", parameters);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->detail.find("content"), std::string::npos) << problem->detail;
}

}  // namespace
}  // namespace zv::service

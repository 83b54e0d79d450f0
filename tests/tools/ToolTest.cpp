/*
 * Checks the command-line parser and the hex helpers. Arguments takes raw words and a table of
 * known options, and bad input must raise a UsageError whose text is compared word for word. toHex
 * and fromHex are checked to round-trip bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Arguments.h"
#include "Hex.h"
#include "UsageError.h"

using namespace zv::tool;

namespace {

// Returns the UsageError text thrown by f, or "no error" when f returns normally; any other
// exception passes through to the test.
std::string usageError(const std::function<void()>& f) {
    try {
        f();
    } catch (const UsageError& e) {
        return e.what();
    }
    return "no error";
}

const std::vector<Option> kOptions{{"weight", "KG", ""}, {"cadence", "HZ", ""}, {"json", "", ""}};

TEST(Arguments, RejectsWhatItDoesNotKnowOrCannotRead) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"--weight"}, "option --weight needs a value"},
        {{"--json=yes"}, "option --json takes no value"},
        {{"--weight", "heavy"}, "--weight: not an integer: \"heavy\""},
        {{"--weight=70kg"}, "--weight: not an integer: \"70kg\""},
        {{"--weight="}, "--weight: not an integer: \"\""},
        {{"--weight", "900"}, "--weight: 900 is outside 0 … 650"},
        {{"--cadence", "nan"}, "--cadence: not a number: \"nan\""},
        {{"--cadence=9"}, "--cadence: 9 is outside 0.1 … 5"},
    };
    for (const auto& [args, message] : cases) {
        // Unknown options fail while the object is built, bad values only when queried; weight is
        // read before cadence, so the cadence cases carry no weight option.
        EXPECT_EQ(usageError([&] {
                      Arguments a(args, kOptions);
                      a.integer("weight", 0, 650);
                      a.number("cadence", 0.1, 5);
                  }),
                  message);
    }
}

TEST(Arguments, TakesValuesAfterASpaceOrAnEqualsSign) {
    const Arguments a({"file.csv", "--weight", "70", "--cadence=1.5", "--json"}, kOptions);
    EXPECT_EQ(a.integer("weight", 0, 650), 70);
    EXPECT_EQ(a.number("cadence", 0.1, 5), 1.5);
    EXPECT_TRUE(a.flag("json"));
    EXPECT_EQ(a.positionals(), std::vector<std::string>{"file.csv"});
    // Only the first equals sign splits the name from the value.
    EXPECT_EQ(Arguments({"--weight=a=b"}, kOptions).text("weight"), "a=b");
}

TEST(Hex, RoundTripsAndRejectsOddOrForeignText) {
    const std::vector<std::uint8_t> bytes{0x00, 0x3a, 0xc7, 0xff};
    EXPECT_EQ(toHex(bytes), "003ac7ff");
    // Spaces, line breaks and upper-case digits are accepted, while an odd digit count or a 0x
    // prefix yields no value.
    EXPECT_EQ(fromHex("00 3A c7ff\n"), bytes);
    EXPECT_FALSE(fromHex("003").has_value());
    EXPECT_FALSE(fromHex("0x3a").has_value());
}

}  // namespace

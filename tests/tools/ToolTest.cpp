#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Arguments.h"
#include "Hex.h"
#include "MotionCommands.h"
#include "StoreCommands.h"
#include "UsageError.h"

using namespace zv::tool;

namespace {

std::string usageError(const std::function<void()>& f) {
    try {
        f();
    } catch (const UsageError& e) {
        return e.what();
    }
    return "no error";
}

TEST(Arguments, RejectsWhatItDoesNotKnowOrCannotRead) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--weight"}, "option --weight needs a value"},
        {{"--weight", "heavy"}, "--weight: not an integer: \"heavy\""},
        {{"--weight", "70kg"}, "--weight: not an integer: \"70kg\""},
        {{"--weight", "900"}, "--weight: 900 is outside 0 … 650"},
        {{"--cadence", "nan"}, "--cadence: not a number: \"nan\""},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(usageError([&] {
                      Arguments a(args, {"weight", "cadence"}, {"json"});
                      a.integer("weight", 0, 650);
                      a.number("cadence", 0.1, 5);
                  }),
                  message);
    }
    Arguments ok({"file.csv", "--weight", "70", "--json"}, {"weight"}, {"json"});
    EXPECT_EQ(ok.integer("weight", 0, 650), 70);
    EXPECT_TRUE(ok.flag("json"));
    EXPECT_EQ(ok.positionals(), std::vector<std::string>{"file.csv"});
}

TEST(Hex, RoundTripsAndRejectsOddOrForeignText) {
    const std::vector<std::uint8_t> bytes{0x00, 0x3a, 0xc7, 0xff};
    EXPECT_EQ(toHex(bytes), "003ac7ff");
    EXPECT_EQ(fromHex("00 3A c7ff\n"), bytes);
    EXPECT_FALSE(fromHex("003").has_value());
    EXPECT_FALSE(fromHex("0x3a").has_value());
}

TEST(Commands, BadInputIsAUsageErrorNamingTheProblem) {
    const auto dir = std::filesystem::temp_directory_path() / "zv-tool-test";
    std::filesystem::create_directories(dir);
    const auto trace = dir / "bad.csv";
    std::ofstream(trace) << "t_seconds,x,y,z\n0.00,0,0,1\n0.05,0,zero,1\n";

    EXPECT_NE(usageError([&] { replayCommand({(dir / "missing.csv").string()}); }).find("missing.csv"),
              std::string::npos);
    EXPECT_NE(usageError([&] { replayCommand({trace.string()}); }).find("bad.csv:3"), std::string::npos);
    EXPECT_EQ(usageError([&] { decodeCommand({"3ac75e029b64"}); }).rfind("malformed payload: ", 0), 0u);
    EXPECT_EQ(usageError([&] { decodeCommand({"not-hex"}); }), "neither a file nor hex digits: \"not-hex\"");
    EXPECT_NE(usageError([&] { profileCommand({"set", "weightP=2000", "--data", dir.string()}); }).find("weightP"),
              std::string::npos);
    EXPECT_NE(usageError([&] { recordsCommand({"--day", "2011-02-30", "--data", dir.string()}); }).find("--day"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace

/*
 * Exercises the zelvan tool's command line without a service. Bad arguments must exit 2 with a
 * message naming the problem and print nothing on stdout. Every command must print the same help
 * for "--help" and for a "help" prefix. The tests also check the stated defaults, all-or-nothing
 * profile changes, and JSON output that stays valid whatever bytes were stored. Each test works in
 * its own temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ToolRun.h"

using zv::testing::zelvan;

namespace {

class CommandLine : public zv::testing::TempDirTest {
protected:
    std::string data() const { return "--data=" + dir.string(); }
};

TEST_F(CommandLine, BadInputExits2WithAMessageNamingTheProblem) {
    std::ofstream(dir / "bad.csv") << "t_seconds,x,y,z\n0.00,0,0,1\n0.05,0,zero,1\n";
    const std::string d = dir.string();
    // Each case pairs the arguments with text that must appear in the error output.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"replay", d + "/missing.csv"}, "missing.csv"},
        {{"replay", d + "/bad.csv"}, "bad.csv:3"},
        {{"decode", "3ac75e029b64"}, "malformed payload: "},
        {{"decode", "not-hex"}, "neither a file nor hex digits: \"not-hex\""},
        {{"records", "--day", "2011-02-30", "--data", d}, "--day"},
        {{"export", "--format=xml", "--data", d}, "--format"},
        {{"profile", "set", "weightP=2000", "--data", d}, "weightP: 2000 is outside 1 … 650"},
        {{"profile", "set", "birthdayP=1990-13-01", "--data", d}, "birthdayP"},
        {{"frobnicate"}, "frobnicate"},
        {{"track"}, "track replay"},
        // Options that belong to other commands are refused by name.
        {{"track", "replay", d + "/bad.csv", "--minutes", "3", "--data", d}, "--minutes"},
        {{"track", "simulate", "--weight", "70", "--data", d}, "--weight"},
        {{"decode", "00", "--data", d}, "--data"},
        {{"records", "--format=csv", "--data", d}, "--format"},
        {{"profile", "show", "--start", "2026-01-01 00:00:00", "--data", d}, "--start"},
        {{"simulate", "--json=yes"}, "--json takes no value"},
    };
    for (const auto& [args, message] : cases) {
        const auto run = zelvan(args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << message;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        // A refused command writes nothing to stdout, and no case may create the store file.
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Zelvan_Fitness.sqlite"));
}

TEST_F(CommandLine, EveryCommandAnswersHelpOnStdout) {
    const std::vector<std::vector<std::string>> commands{
        {"replay"}, {"simulate"}, {"live"},    {"track", "replay"}, {"track", "simulate"}, {"records"},
        {"export"}, {"payload"},  {"decode"},  {"profile", "show"}, {"profile", "set"},
        {"login"},  {"logout"},   {"upload"},  {"statuses"},        {"post"},
    };
    for (const auto& words : commands) {
        // Help is requested both as a trailing --help and with "help" in front of the same words.
        // The two outputs must be identical.
        std::vector<std::string> asOption = words;
        asOption.push_back("--help");
        std::vector<std::string> asCommand{"help"};
        asCommand.insert(asCommand.end(), words.begin(), words.end());
        const auto run = zelvan(asOption);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        std::string name;
        for (const auto& w : words) name += " " + w;
        // rfind from position 0 is a starts-with test. For example, {"track", "replay"} must begin
        // "usage: zelvan track replay".
        EXPECT_EQ(run.out.rfind("usage: zelvan" + name, 0), 0u) << run.out;
        EXPECT_EQ(zelvan(asCommand).out, run.out);
    }
    // The general help, and help for the bare track group, must list the subcommands, track
    // simulate among them.
    for (const auto& args : std::vector<std::vector<std::string>>{{"help"}, {"--help"}, {"track", "--help"}}) {
        const auto run = zelvan(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find("zelvan track simulate"), std::string::npos);
    }
}

TEST_F(CommandLine, HelpStatesDefaultsAndTheProfileKeysWithTheirRanges) {
    const std::string simulate = zelvan({"simulate", "--help"}).out;
    for (const char* text : {"--minutes N", "(default 10)", "--cadence HZ", "(default 1.8 walking, 2.8 running)",
                             "--weight KG", "(default 65)"}) {
        EXPECT_NE(simulate.find(text), std::string::npos) << text;
    }
    const std::string set = zelvan({"profile", "set", "--help"}).out;
    // Rows are matched literally, column spacing included, so any change to the table's layout
    // fails here.
    for (const char* row : {"weightP      1 to 650       kg", "heightP      30 to 300      cm",
                            "walkLengthP  10 to 300", "runLengthP   10 to 400", "goal_type    0 to 2         0 kcal, 1 steps, 2 km",
                            "weekGoalP    0 to 10000000", "mode         0 to 1         0 activity, 1 sleep", "sexP",
                            "birthdayP                   a date YYYY-MM-DD", "nickNameP"}) {
        EXPECT_NE(set.find(row), std::string::npos) << row;
    }
}

TEST_F(CommandLine, MinutesCadenceAndFormatAreOptional) {
    const auto simulate = zelvan({"simulate", "--json"});
    EXPECT_EQ(simulate.exitCode, 0);
    // Without --minutes the run lasts the default 10 minutes, which is 600 seconds.
    EXPECT_EQ(nlohmann::json::parse(simulate.out)["seconds"], 600.0);

    const auto track = zelvan({"track", "simulate", "--start", "2026-03-04 10:00:00", data()});
    EXPECT_EQ(track.exitCode, 0) << track.err;
    // The default 10 minutes from 10:00:00 end at 10:10:00.000.
    EXPECT_NE(track.out.find("2026-03-04 10:10:00.000"), std::string::npos) << track.out;

    const auto csv = zelvan({"export", data()});
    EXPECT_EQ(csv.exitCode, 0);
    // export defaults to CSV: its header line, then records from the tracked start hour.
    EXPECT_EQ(csv.out.rfind("caseDate,steps,calories_0_1kcal,distance_dm\n2026-03-04 10:", 0), 0u) << csv.out;
}

TEST_F(CommandLine, NewStoreShowsTheDefaultsTrackingWillStore) {
    const auto before = zelvan({"profile", "show", "--json", "--data", dir.string()});
    EXPECT_EQ(before.exitCode, 0);
    // A store that was never written reports stored false and shows the default values.
    for (const char* field : {"\"stored\":false", "\"weightP\":65", "\"walkLengthP\":70", "\"runLengthP\":100"}) {
        EXPECT_NE(before.out.find(field), std::string::npos) << before.out;
    }
    EXPECT_NE(zelvan({"profile", "show", data()}).out.find("defaults"), std::string::npos);

    // After one minute of tracking, those same defaults are what was stored.
    ASSERT_EQ(zelvan({"track", "simulate", "--minutes=1", "--start=2026-03-04 10:00:00", data()}).exitCode, 0);
    const auto after = zelvan({"profile", "show", "--json", data()});
    for (const char* field : {"\"stored\":true", "\"weightP\":65", "\"walkLengthP\":70", "\"runLengthP\":100"}) {
        EXPECT_NE(after.out.find(field), std::string::npos) << after.out;
    }
}

TEST_F(CommandLine, RefusedProfileSetStoresNothing) {
    // One out-of-range value refuses the whole command. Neither key is applied and no store file
    // appears.
    const auto refused = zelvan({"profile", "set", "nickNameP=x", "weightP=2000", data()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "Zelvan_Fitness.sqlite"));

    ASSERT_EQ(zelvan({"profile", "set", "weightP=80", data()}).exitCode, 0);
    // mode 2 is out of range, so weightP stays 80. The trailing comma in the match keeps 80 from
    // matching as a prefix of a longer number.
    EXPECT_EQ(zelvan({"profile", "set", "weightP=81", "mode=2", data()}).exitCode, 2);
    EXPECT_NE(zelvan({"profile", "show", "--json", data()}).out.find("\"weightP\":80,"), std::string::npos);
}

TEST_F(CommandLine, JsonStaysValidForAnyStoredText) {
    // A control character, a lone continuation byte and a truncated two-byte sequence.
    const std::string nickname = "a\x01\"b\x80" "c\xc3";
    const auto set = zelvan({"profile", "set", "nickNameP=" + nickname, "--json", data()});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    for (const auto& out : {set.out, zelvan({"profile", "show", "--json", data()}).out}) {
        const auto parsed = nlohmann::json::parse(out, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << out;
        // The control character and the quote survive as escaped JSON. Each invalid byte becomes
        // U+FFFD.
        EXPECT_EQ(parsed["nickNameP"], "a\x01\"b\uFFFDc\uFFFD");
    }
}

}  // namespace

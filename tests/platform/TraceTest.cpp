/*
 * Tests TraceFile, which parses a recorded accelerometer trace, and TraceSource, which replays it
 * as readings at a fixed tick. A trace is either CSV with the header t_seconds,x,y,z or a
 * seven-column Oxford step-counter recording. Samples are pulled one at a time with next, so an
 * error in a later line surfaces only when reading reaches it. Loading a regular file, however,
 * checks the whole file at once. Error messages take the form path:line: text, and the helpers
 * drain a source, drain a file, or capture the first error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TraceFile.h"
#include "platform/TraceSource.h"

using namespace zv::platform;

namespace {

// Fixture traces live under the directory given at build time by ZV_FIXTURE_DIR.
const std::filesystem::path kTraces = std::filesystem::path(ZV_FIXTURE_DIR) / "traces";

// Takes the trace by value and moves it into the source. It also checks that next keeps returning
// empty once playing is done.
std::vector<Acceleration> play(TraceFile trace) {
    TraceSource source(std::move(trace));
    std::vector<Acceleration> out;
    while (auto reading = source.next()) out.push_back(*reading);
    EXPECT_FALSE(source.next()) << "an ended source must stay ended";
    return out;
}

std::vector<TraceFile::Sample> samplesOf(TraceFile& trace) {
    std::vector<TraceFile::Sample> out;
    while (auto sample = trace.next()) out.push_back(*sample);
    return out;
}

std::vector<double> axis(const std::vector<Acceleration>& readings, double Acceleration::*component) {
    std::vector<double> out;
    for (const auto& a : readings) out.push_back(a.*component);
    return out;
}

// Returns the message of the first TraceError raised either while parsing or while reading every
// sample, so errors found lazily are caught too. "(parsed)" means none was raised.
std::string errorOf(const std::string& text) {
    try {
        TraceFile trace = TraceFile::parse(text, "t.csv");
        samplesOf(trace);
    } catch (const TraceError& e) {
        return e.what();
    }
    return "(parsed)";
}

}  // namespace

TEST(TraceFile, ReadsOurCsv) {
    TraceFile trace = TraceFile::load(kTraces / "irregular.csv");
    EXPECT_EQ(trace.format(), TraceFile::Format::Csv);
    const auto samples = samplesOf(trace);
    // The project's CSV carries no step count, so groundTruthSteps is empty.
    EXPECT_FALSE(trace.groundTruthSteps());
    ASSERT_EQ(samples.size(), 7u);
    EXPECT_DOUBLE_EQ(samples[1].seconds, 10.03);
    EXPECT_DOUBLE_EQ(samples[1].acceleration.x, 1.0);
    EXPECT_DOUBLE_EQ(samples[1].acceleration.z, 1.0);
}

TEST(TraceFile, ReadsOxfordRecordingInG) {
    TraceFile trace = TraceFile::load(kTraces / "oxford_short.csv");
    EXPECT_EQ(trace.format(), TraceFile::Format::Oxford);
    // This fixture carries a ground-truth count of 2, available right after load and before any
    // sample is read.
    EXPECT_EQ(trace.groundTruthSteps(), 2);
    const auto samples = samplesOf(trace);
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_DOUBLE_EQ(samples[2].seconds, 1.06);
    EXPECT_DOUBLE_EQ(samples[1].acceleration.x, 1.0);
    EXPECT_DOUBLE_EQ(samples[2].acceleration.y, -0.5);
    EXPECT_DOUBLE_EQ(samples[3].acceleration.z, 2.0);
}

TEST(TraceFile, ToleratesLineEndingsSpacingAndTrailingBlankLines) {
    // Every variant must give the same two samples despite CRLF endings, trailing blank or
    // whitespace-only lines, spaces inside fields, a leading '+', or no final newline.
    const std::vector<std::string> variants = {
        "t_seconds,x,y,z\r\n0,0.5,0,1\r\n0.05,0,-0.5,1\r\n",
        "t_seconds,x,y,z\n0,0.5,0,1\n0.05,0,-0.5,1\n\n\r\n  \n",
        "t_seconds,x,y,z\n0, 0.5 ,0,+1\n0.05,0,-0.5,1",
    };
    for (const auto& text : variants) {
        SCOPED_TRACE(text);
        TraceFile trace = TraceFile::parse(text, "t.csv");
        const auto samples = samplesOf(trace);
        ASSERT_EQ(samples.size(), 2u);
        EXPECT_DOUBLE_EQ(samples[0].acceleration.x, 0.5);
        EXPECT_DOUBLE_EQ(samples[0].acceleration.z, 1.0);
        EXPECT_DOUBLE_EQ(samples[1].acceleration.y, -0.5);
    }
}

TEST(TraceFile, RejectsBadInputNamingTheLine) {
    const std::string header = "t_seconds,x,y,z\n";
    const std::string oxfordRow = "1000000000,0,0,9.8,0,0,0\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {header + "0,0,0,1\n0.05,0,0\n", "t.csv:3: expected 4 columns, found 3"},
        {header + "0,0,0,1,\n", "t.csv:2: expected 4 columns, found 5"},
        {header + "0,0,0,1\n0.05,abc,0,1\n", "t.csv:3: column 2 is not a number ('abc')"},
        {header + "0,0,,1\n", "t.csv:2: column 3 is not a number ('')"},
        {header + "0,0,0,1\n0.05,0,nan,1\n", "t.csv:3: column 3 is not finite ('nan')"},
        {header + "0,0,0,-inf\n", "t.csv:2: column 4 is not finite ('-inf')"},
        {header + "1e999,0,0,1\n", "t.csv:2: column 1 is out of range ('1e999')"},
        {header + "3.10,0,0,1\n3.25,0,0,1\n3.20,0,0,1\n", "t.csv:4: time goes backwards (3.20 after 3.25)"},
        {header + "0,0,0,1\n\n0.05,0,0,1\n", "t.csv:3: empty line"},
        {oxfordRow + "1010000000,0,0,9.8,0,0\n", "t.csv:2: expected 7 columns, found 6"},
        {oxfordRow + "1.01e9,0,0,9.8,0,0,0\n", "t.csv:2: column 1 is not a whole number ('1.01e9')"},
        {oxfordRow + "1010000000,0,0,9.8,0,x,0\n", "t.csv:2: column 6 is not a whole number ('x')"},
        {oxfordRow + "999999999,0,0,9.8,0,0,0\n", "t.csv:2: time goes backwards (999999999 after 1000000000)"},
        {header + "0,0,0,1\n0.05," + std::string(5000, '1') + ",0,1\n", "t.csv:3: line longer than 4096 bytes"},
        {header + std::string(4097, '\0'), "t.csv:2: line longer than 4096 bytes"},
        {header + "1e300,0,0,1\n", "t.csv:2: column 1 is out of range ('1e300')"},
        {header + "0,0,0,1\n-1e11,0,0,1\n", "t.csv:3: column 1 is out of range ('-1e11')"},
        {header + "0,0,0,1\n3600.05,0,0,1\n", "t.csv:3: time jumps ahead by more than an hour (3600.05 after 0)"},
        {oxfordRow + "9000000000000000000,0,0,9.8,0,0,0\n",
         "t.csv:2: time jumps ahead by more than an hour (9000000000000000000 after 1000000000)"},
        {"0,0,0,1\n", "t.csv:1: expected the header \"t_seconds,x,y,z\" or 7 Oxford step-counter columns"},
        {"", "t.csv: no samples"},
        {header + "\n\n", "t.csv: no samples"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(errorOf(text), message) << text;
    }
}

TEST(TraceFile, ReportsUnreadableFiles) {
    const auto missing = kTraces / "no-such-trace.csv";
    try {
        TraceFile::load(missing);
        FAIL() << "a missing file must not load";
    } catch (const TraceError& e) {
        // Only the prefix is pinned: the path, then "cannot open". Whatever follows is free.
        EXPECT_THAT(e.what(), ::testing::StartsWith(missing.string() + ": cannot open"));
    }
    try {
        // A directory must fail with "cannot read" rather than the "cannot open" of a missing
        // path.
        TraceFile::load(kTraces);
        FAIL() << "a directory must not load";
    } catch (const TraceError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith(kTraces.string() + ": cannot read"));
    }
}

TEST(TraceSource, GroundTruthOfAStreamIsTheLastRowsOnceItEnds) {
    // For a parsed Oxford stream, groundTruthSteps stays empty until every row is read. It then
    // takes the last row's count, 7 rather than 1.
    TraceSource source(TraceFile::parse("1000000000,0,0,9.8,0,1,0\n1100000000,0,0,9.8,0,7,0\n", "t.csv"));
    EXPECT_FALSE(source.groundTruthSteps());
    while (source.next()) {
    }
    EXPECT_EQ(source.groundTruthSteps(), 7);
}

TEST(TraceFile, ARegularFileIsCheckedWholeWhenLoaded) {
    // The process id in the name keeps concurrent runs from sharing the file.
    const auto file = std::filesystem::temp_directory_path() / ("zv-trace-" + std::to_string(getpid()) + ".csv");
    std::ofstream(file) << "t_seconds,x,y,z\n0,0,0,1\n0.05,0,0,1\n0.10,0,zero,1\n";
    // The bad value sits on the last line, yet load throws at once without any sample being
    // pulled.
    EXPECT_THROW(TraceFile::load(file), TraceError);
    std::filesystem::remove(file);
}

TEST(TraceFile, RefusesAnEndlessLineInBoundedMemory) {
    try {
        TraceFile::load("/dev/zero");
        FAIL() << "a file of NULs must not load";
    } catch (const TraceError& e) {
        EXPECT_STREQ(e.what(), "/dev/zero:1: line longer than 4096 bytes");
    }
}

TEST(TraceSource, AnErrorFurtherOnEndsPlayingWhenPlayingReachesIt) {
    std::string text = "t_seconds,x,y,z\n";
    for (int i = 0; i < 100; ++i) text += std::to_string(i * 0.05) + ",0,0,1\n";
    text += "5.1,0,x,1\n";
    TraceSource source(TraceFile::parse(text, "t.csv"));
    int played = 0;
    try {
        while (source.next()) ++played;
        FAIL() << "the damaged line must end playing";
    } catch (const TraceError& e) {
        EXPECT_STREQ(e.what(), "t.csv:102: column 3 is not a number ('x')");
    }
    EXPECT_EQ(played, 99);  // the sample before the bad line is read ahead of its tick
}

TEST(TraceSource, TicksAcrossAnHourLongPauseRepeatTheReadingBeforeIt) {
    // Two samples exactly an hour apart, the largest jump allowed.
    TraceSource source(TraceFile::parse("t_seconds,x,y,z\n0,1,0,0\n3600,2,0,0\n", "t.csv"));
    long long ticks = 0;
    double sum = 0;
    while (auto reading = source.next()) {
        ++ticks;
        sum += reading->x;
    }
    // 3600 s at 20 ticks a second is 72,000 ticks, plus the one at 0. Every tick but the last
    // repeats x = 1 and the last reads x = 2, so the sum is 72,002, which is ticks + 1.
    EXPECT_EQ(ticks, 60LL * 60 * 20 + 1);
    EXPECT_EQ(sum, static_cast<double>(ticks) + 1);  // only the last tick meets the second sample
}

TEST(TraceSource, ResamplesToTheLatestSampleAtOrBeforeEachTick) {
    // Samples at +0, .03, .05, .12, .13, .26, .31 s; x numbers them. Ticks fall at +0, .05, ...;
    // the one at .05 meets a sample exactly, .15 follows two samples, .35 is past the end.
    EXPECT_EQ(axis(play(TraceFile::load(kTraces / "irregular.csv")), &Acceleration::x),
              (std::vector<double>{0, 2, 2, 4, 4, 4, 5}));

    // Oxford times are nanoseconds: +0, .02, .06, .10 s, the last exactly on a tick; z tells
    // the third sample (1 g) from the fourth (2 g).
    EXPECT_EQ(axis(play(TraceFile::load(kTraces / "oxford_short.csv")), &Acceleration::z),
              (std::vector<double>{1, 0, 2}));

    // A single sample is one tick long.
    EXPECT_EQ(play(TraceFile::parse("t_seconds,x,y,z\n5,0,0,1\n", "t.csv")).size(), 1u);
}

TEST(TraceFile, ReadsARealOxfordRecordingWhenPresent) {
    // Pins sample and step counts for one recording from an external data set under
    // ZV_DATASET_DIR, which may be absent.
    const std::filesystem::path file =
        std::filesystem::path(ZV_DATASET_DIR) / "oxford-step-counter/validation/user2_armband_1506423383401.csv";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "data set not installed";
    TraceFile trace = TraceFile::load(file);
    EXPECT_EQ(trace.format(), TraceFile::Format::Oxford);
    EXPECT_EQ(samplesOf(trace).size(), 20548u);
    EXPECT_EQ(trace.groundTruthSteps(), 343);
}

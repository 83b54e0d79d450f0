#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Acceleration.h"
#include "platform/LineReader.h"
#include "platform/TraceError.h"

namespace zv::platform {

// A recorded accelerometer trace, read line by line as its samples are taken, so that a
// recording of any length plays in the same small memory. Every problem is a TraceError
// naming the line.
//
// Two layouts are recognised by their first line:
// - ours: the header "t_seconds,x,y,z", then rows of time in seconds and accelerations in g;
// - the Oxford step-counter recordings: no header, seven columns "timestamp_ns, acc_x, acc_y,
//   acc_z, steps_their_algorithm, steps_ground_truth, steps_phone_counter", accelerations in
//   m/s² including gravity. Their ground-truth step total is the last row's.
//
// Limits, each refused naming the line: a line of more than kMaxLineLength bytes; a time
// beyond ±kMaxSeconds; consecutive samples more than kMaxGapSeconds apart (an hour). A gap
// within the limit is legitimate: the device lay still, or the recording paused; its ticks
// all play, so the limit also bounds what a pause costs to replay (an hour: 72,000 ticks).
class TraceFile {
public:
    enum class Format { Csv, Oxford };

    struct Sample {
        double seconds = 0.0;
        Acceleration acceleration;
    };

    static constexpr std::size_t kMaxLineLength = 4096;
    static constexpr double kMaxSeconds = 1e10;  // about 317 years either side of zero
    static constexpr double kMaxGapSeconds = 60 * 60;

    // A regular file is read through once before it is handed out, so that a damaged line is
    // reported before anything plays and the ground truth is known from the start. A file
    // that can be read only once (a pipe, a device) is not: its problems show as reading
    // reaches them.
    static TraceFile load(const std::filesystem::path& path);
    // Text in memory, read as it is taken; `name` stands for the file in error messages.
    static TraceFile parse(std::string text, const std::string& name);

    Format format() const { return format_; }
    // The next sample, or nothing after the last. Times never decrease; there is at least one.
    std::optional<Sample> next();
    // The true step count of an Oxford recording, known once the whole file has been read
    // (by load, or by next() returning nothing); nothing before that and for our own layout.
    std::optional<long long> groundTruthSteps() const { return groundTruthSteps_; }

private:
    using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

    TraceFile(std::unique_ptr<std::string> text, FilePtr file, const std::string& name);
    static TraceFile open(const std::filesystem::path& path);

    std::optional<Sample> read();
    std::optional<Sample> row(std::string_view line);
    Sample csvRow(std::string_view line);
    Sample oxfordRow(std::string_view line);
    Sample checked(Sample sample, std::string_view timeText);
    [[noreturn]] void fail(const std::string& what) const;

    std::unique_ptr<std::string> text_;  // what a parsed trace reads from; before the file
    FilePtr file_;
    std::string name_;
    LineReader lines_;
    Format format_ = Format::Csv;
    bool formatKnown_ = false;
    std::size_t firstBlank_ = 0;
    std::optional<Sample> first_;
    std::optional<double> previousSeconds_;
    std::string previousTimeText_;
    std::optional<long long> lastRowSteps_;
    std::optional<long long> groundTruthSteps_;
    bool ended_ = false;
};

}  // namespace zv::platform

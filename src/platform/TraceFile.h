#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Acceleration.h"

namespace zv::platform {

// A trace that cannot be used. The message names the file and, where one is to blame, the
// 1-based line: "trace.csv:17: time goes backwards (3.20 after 3.25)".
class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A recorded accelerometer trace, read completely before anything uses it: a file either
// parses as a whole or yields a TraceError, never a partial trace.
//
// Two layouts are recognised by their first line:
// - ours: the header "t_seconds,x,y,z", then rows of time in seconds and accelerations in g;
// - the Oxford step-counter recordings: no header, seven columns "timestamp_ns, acc_x, acc_y,
//   acc_z, steps_their_algorithm, steps_ground_truth, steps_phone_counter", accelerations in
//   m/s² including gravity. Their ground-truth step total is kept.
class TraceFile {
public:
    enum class Format { Csv, Oxford };

    struct Sample {
        double seconds = 0.0;
        Acceleration acceleration;
    };

    static TraceFile load(const std::filesystem::path& path);
    // `name` stands for the file in error messages.
    static TraceFile parse(std::string_view text, const std::string& name);

    Format format() const { return format_; }
    // Never empty; times never decrease.
    const std::vector<Sample>& samples() const { return samples_; }
    // The true step count of an Oxford recording; nothing for our own layout.
    std::optional<long long> groundTruthSteps() const { return groundTruthSteps_; }

private:
    TraceFile() = default;

    Format format_ = Format::Csv;
    std::vector<Sample> samples_;
    std::optional<long long> groundTruthSteps_;
};

}  // namespace zv::platform

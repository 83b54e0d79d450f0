#include "platform/TraceFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/Sampling.h"

namespace zv::platform {

namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr std::string_view kCsvHeader = "t_seconds,x,y,z";
constexpr std::size_t kCsvColumns = 4;
constexpr std::size_t kOxfordColumns = 7;
constexpr std::size_t kOxfordGroundTruthColumn = 5;

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The fields of one line, trimmed. Only the first kOxfordColumns are kept; `count` is the
// true number so that a line with too many columns is still recognised as such.
struct Fields {
    std::array<std::string_view, kOxfordColumns> field;
    std::size_t count = 0;
};

Fields split(std::string_view line) {
    Fields out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        const std::string_view piece = line.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (out.count < out.field.size()) out.field[out.count] = trim(piece);
        ++out.count;
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

// Walks the text line by line and turns every problem into a TraceError naming the line.
class Parser {
public:
    Parser(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    TraceFile::Format format() const { return format_; }
    std::vector<TraceFile::Sample>& samples() { return samples_; }
    std::optional<long long> groundTruthSteps() const { return groundTruthSteps_; }

    void run() {
        samples_.reserve(static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1);
        std::size_t firstBlank = 0;
        bool formatKnown = false;
        std::size_t start = 0;
        for (std::size_t number = 1; start < text_.size(); ++number) {
            const std::size_t end = std::min(text_.find('\n', start), text_.size());
            const std::string_view line = trim(text_.substr(start, end - start));
            start = end + 1;
            if (line.empty()) {
                if (firstBlank == 0) firstBlank = number;
                continue;
            }
            // Blank lines are only harmless at the end; inside the data they hint at a
            // damaged or concatenated file.
            if (firstBlank != 0) fail(firstBlank, "empty line");
            if (!formatKnown) {
                formatKnown = true;
                if (line == kCsvHeader) {
                    format_ = TraceFile::Format::Csv;
                    continue;
                }
                if (split(line).count != kOxfordColumns) {
                    fail(number, "expected the header \"" + std::string(kCsvHeader) + "\" or " +
                                     std::to_string(kOxfordColumns) + " Oxford step-counter columns");
                }
                format_ = TraceFile::Format::Oxford;
            }
            if (format_ == TraceFile::Format::Csv) {
                csvRow(line, number);
            } else {
                oxfordRow(line, number);
            }
        }
        if (samples_.empty()) throw TraceError(name_ + ": no samples");
    }

private:
    [[noreturn]] void fail(std::size_t line, const std::string& what) const {
        throw TraceError(name_ + ":" + std::to_string(line) + ": " + what);
    }

    Fields columns(std::string_view line, std::size_t number, std::size_t expected) const {
        Fields f = split(line);
        if (f.count != expected) {
            fail(number, "expected " + std::to_string(expected) + " columns, found " + std::to_string(f.count));
        }
        return f;
    }

    double real(const Fields& f, std::size_t column, std::size_t number) const {
        std::string_view text = f.field[column];
        if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
        double value = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        const auto reject = [&](const char* why) {
            fail(number, columnName(column) + " is " + why + " ('" + std::string(f.field[column]) + "')");
        };
        const bool outOfRange = ec == std::errc::result_out_of_range;
        if (text.empty() || end != text.data() + text.size() || (ec != std::errc{} && !outOfRange)) {
            reject("not a number");
        }
        if (outOfRange) reject("out of range");
        if (!std::isfinite(value)) reject("not finite");
        return value;
    }

    long long whole(const Fields& f, std::size_t column, std::size_t number) const {
        const std::string_view text = f.field[column];
        long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
            fail(number, columnName(column) + " is not a whole number ('" + std::string(text) + "')");
        }
        return value;
    }

    static std::string columnName(std::size_t column) { return "column " + std::to_string(column + 1); }

    void append(double seconds, std::string_view timeText, Acceleration a, std::size_t number) {
        if (!samples_.empty() && seconds < samples_.back().seconds) {
            fail(number, "time goes backwards (" + std::string(timeText) + " after " +
                             std::string(previousTimeText_) + ")");
        }
        previousTimeText_ = timeText;
        samples_.push_back({seconds, a});
    }

    void csvRow(std::string_view line, std::size_t number) {
        const Fields f = columns(line, number, kCsvColumns);
        const double t = real(f, 0, number);
        append(t, f.field[0], {real(f, 1, number), real(f, 2, number), real(f, 3, number)}, number);
    }

    void oxfordRow(std::string_view line, std::size_t number) {
        const Fields f = columns(line, number, kOxfordColumns);
        const double t = static_cast<double>(whole(f, 0, number)) / kNanosecondsPerSecond;
        const Acceleration a{real(f, 1, number) / kStandardGravity, real(f, 2, number) / kStandardGravity,
                             real(f, 3, number) / kStandardGravity};
        whole(f, 4, number);
        groundTruthSteps_ = whole(f, kOxfordGroundTruthColumn, number);
        whole(f, 6, number);
        append(t, f.field[0], a, number);
    }

    std::string_view text_;
    const std::string& name_;
    TraceFile::Format format_ = TraceFile::Format::Csv;
    std::vector<TraceFile::Sample> samples_;
    std::optional<long long> groundTruthSteps_;
    std::string_view previousTimeText_;
};

std::string readWhole(const std::filesystem::path& path) {
    const auto failure = [&](const char* what) {
        return TraceError(path.string() + ": " + what + " (" + std::generic_category().message(errno) + ")");
    };
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw failure("cannot open");
    std::string text;
    std::array<char, 1 << 16> buffer;
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) text.append(buffer.data(), n);
    if (std::ferror(file.get())) throw failure("cannot read");
    return text;
}

}  // namespace

TraceFile TraceFile::load(const std::filesystem::path& path) {
    return parse(readWhole(path), path.string());
}

TraceFile TraceFile::parse(std::string_view text, const std::string& name) {
    Parser parser(text, name);
    parser.run();
    TraceFile trace;
    trace.format_ = parser.format();
    trace.samples_ = std::move(parser.samples());
    trace.groundTruthSteps_ = parser.groundTruthSteps();
    return trace;
}

}  // namespace zv::platform

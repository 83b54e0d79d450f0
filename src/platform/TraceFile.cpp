/*
 * Reads accelerometer traces one line at a time from a file or from a buffer in memory. read skips
 * blank lines, row picks the layout from the first non-blank line and passes each line to csvRow
 * or oxfordRow, which use a Row to split and convert the columns. checked then refuses times that
 * go backwards or jump too far. The constructor reads the first sample ahead so that an empty
 * trace fails at once, and next hands that sample out before reading on. Every failure is a
 * TraceError carrying the name and the line number.
 */
#include "platform/TraceFile.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/Sampling.h"

namespace zv::platform {

namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr std::string_view kCsvHeader = "t_seconds,x,y,z";
constexpr std::size_t kCsvColumns = 4;
constexpr std::size_t kOxfordColumns = 7;
// Zero-based, so this is the sixth column, steps_ground_truth.
constexpr std::size_t kOxfordGroundTruthColumn = 5;

[[noreturn]] void failAt(const std::string& name, std::size_t line, const std::string& what) {
    throw TraceError(name + ":" + std::to_string(line) + ": " + what);
}

std::string_view trim(std::string_view s) {
    // '\r' is included so that lines ending in CRLF trim cleanly.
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
        // A count of npos takes the rest of the line, so "1,2,,3" gives four fields with an empty
        // third one.
        const std::string_view piece = line.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // A nine-column line stores seven fields but reports a count of 9.
        if (out.count < out.field.size()) out.field[out.count] = trim(piece);
        ++out.count;
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

// The columns of one data line as numbers; every problem is a TraceError naming the line.
class Row {
public:
    Row(std::string_view line, std::size_t expected, const std::string& name, std::size_t number)
        : fields_(split(line)), name_(name), number_(number) {
        if (fields_.count != expected) {
            fail("expected " + std::to_string(expected) + " columns, found " + std::to_string(fields_.count));
        }
    }

    std::string_view text(std::size_t column) const { return fields_.field[column]; }

    double real(std::size_t column) const {
        std::string_view text = fields_.field[column];
        // from_chars does not accept a leading '+'. A lone "+" is left as it is and is then
        // refused as not a number.
        if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
        double value = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        const bool outOfRange = ec == std::errc::result_out_of_range;
        // The shape is checked before the range, so "1e999" reports out of range while "1e9x"
        // reports not a number.
        if (text.empty() || end != text.data() + text.size() || (ec != std::errc{} && !outOfRange)) {
            reject(column, "not a number");
        }
        if (outOfRange) reject(column, "out of range");
        // from_chars parses "inf" and "nan", so they get this far and are refused here.
        if (!std::isfinite(value)) reject(column, "not finite");
        return value;
    }

    // Accelerations saturate in the meters, so any finite one will do; a time must stay
    // where the arithmetic on it keeps its precision.
    double seconds(std::size_t column) const {
        const double value = real(column);
        if (std::fabs(value) > TraceFile::kMaxSeconds) reject(column, "out of range");
        return value;
    }

    long long whole(std::size_t column) const {
        const std::string_view text = fields_.field[column];
        long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Unlike real, no '+' is stripped here, so "+5" is refused.
        if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
            fail(columnName(column) + " is not a whole number ('" + std::string(text) + "')");
        }
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { failAt(name_, number_, what); }
    [[noreturn]] void reject(std::size_t column, const char* why) const {
        fail(columnName(column) + " is " + why + " ('" + std::string(fields_.field[column]) + "')");
    }
    static std::string columnName(std::size_t column) { return "column " + std::to_string(column + 1); }

    Fields fields_;
    // Refers to the TraceFile's name. A Row lives only within one csvRow or oxfordRow call.
    const std::string& name_;
    std::size_t number_;
};

}  // namespace

TraceFile::TraceFile(std::unique_ptr<std::string> text, FilePtr file, const std::string& name)
    : text_(std::move(text)), file_(std::move(file)), name_(name), lines_(file_.get(), name, kMaxLineLength) {
    // Reading here also settles format_ before anyone can call format().
    first_ = read();
    if (!first_) throw TraceError(name_ + ": no samples");
}

TraceFile TraceFile::load(const std::filesystem::path& path) {
    // The trace handed out has read only its first sample. A second stream over the same file is
    // read to the end to report any bad line now and to learn the ground truth.
    TraceFile trace = open(path);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) {
        TraceFile check = open(path);
        while (check.next()) {
        }
        trace.groundTruthSteps_ = check.groundTruthSteps_;
    }
    return trace;
}

TraceFile TraceFile::open(const std::filesystem::path& path) {
    errno = 0;
    FilePtr file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        throw TraceError(path.string() + ": cannot open (" + std::generic_category().message(errno) + ")");
    }
    return TraceFile(nullptr, std::move(file), path.string());
}

TraceFile TraceFile::parse(std::string text, const std::string& name) {
    auto owned = std::make_unique<std::string>(std::move(text));
    // fmemopen reads straight from the string's buffer. Keeping the string behind a unique_ptr
    // keeps that buffer at the same address when the TraceFile is moved.
    FilePtr file(fmemopen(owned->data(), owned->size(), "rb"), &std::fclose);
    if (!file) throw std::system_error(errno, std::generic_category(), "fmemopen");
    return TraceFile(std::move(owned), std::move(file), name);
}

std::optional<TraceFile::Sample> TraceFile::next() {
    if (first_) return std::exchange(first_, std::nullopt);
    if (ended_) return std::nullopt;
    std::optional<Sample> sample = read();
    if (!sample) {
        ended_ = true;
        // Only oxfordRow sets lastRowSteps_, so a Csv trace ends with no ground truth.
        groundTruthSteps_ = lastRowSteps_;
    }
    return sample;
}

std::optional<TraceFile::Sample> TraceFile::read() {
    while (const std::optional<std::string_view> raw = lines_.next()) {
        const std::string_view line = trim(*raw);
        if (line.empty()) {
            // Only the first blank line is remembered. If data follows, the error names that blank
            // line, while blank lines at the end pass silently.
            if (firstBlank_ == 0) firstBlank_ = lines_.lineNumber();
            continue;
        }
        // Blank lines are only harmless at the end; inside the data they hint at a damaged or
        // concatenated file.
        if (firstBlank_ != 0) failAt(name_, firstBlank_, "empty line");
        if (std::optional<Sample> sample = row(line)) return sample;
    }
    return std::nullopt;
}

std::optional<TraceFile::Sample> TraceFile::row(std::string_view line) {
    if (!formatKnown_) {
        formatKnown_ = true;
        // The whole trimmed line must match. "t_seconds, x,y,z" is not the header, and since it
        // has four columns it is refused.
        if (line == kCsvHeader) {
            format_ = Format::Csv;
            return std::nullopt;
        }
        // An Oxford file has no header, so its first line is data and goes on to be parsed.
        if (split(line).count != kOxfordColumns) {
            fail("expected the header \"" + std::string(kCsvHeader) + "\" or " + std::to_string(kOxfordColumns) +
                 " Oxford step-counter columns");
        }
        format_ = Format::Oxford;
    }
    return format_ == Format::Csv ? csvRow(line) : oxfordRow(line);
}

TraceFile::Sample TraceFile::csvRow(std::string_view line) {
    const Row r(line, kCsvColumns, name_, lines_.lineNumber());
    return checked({r.seconds(0), {r.real(1), r.real(2), r.real(3)}}, r.text(0));
}

TraceFile::Sample TraceFile::oxfordRow(std::string_view line) {
    const Row r(line, kOxfordColumns, name_, lines_.lineNumber());
    // For example, 1500000000 ns becomes 1.5 s.
    const double seconds = static_cast<double>(r.whole(0)) / kNanosecondsPerSecond;
    const Acceleration a{r.real(1) / kStandardGravity, r.real(2) / kStandardGravity, r.real(3) / kStandardGravity};
    // Columns 4 and 6 are parsed only so that a non-integer value is refused. Their values are
    // discarded.
    r.whole(4);
    // Each row overwrites this, so after the last row it holds that row's total.
    lastRowSteps_ = r.whole(kOxfordGroundTruthColumn);
    r.whole(6);
    return checked({seconds, a}, r.text(0));
}

TraceFile::Sample TraceFile::checked(Sample sample, std::string_view timeText) {
    if (previousSeconds_) {
        const auto times = [&] { return " (" + std::string(timeText) + " after " + previousTimeText_ + ")"; };
        // Equal times pass, and so does a gap of exactly 3600 s.
        if (sample.seconds < *previousSeconds_) fail("time goes backwards" + times());
        if (sample.seconds - *previousSeconds_ > kMaxGapSeconds) fail("time jumps ahead by more than an hour" + times());
    }
    previousSeconds_ = sample.seconds;
    // The text is kept as written, so messages show "3.20" rather than 3.2.
    previousTimeText_ = timeText;
    return sample;
}

void TraceFile::fail(const std::string& what) const { failAt(name_, lines_.lineNumber(), what); }

}  // namespace zv::platform

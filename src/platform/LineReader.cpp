/*
 * Reads the file in 64 KiB blocks into buffer_, whose unread bytes lie between begin_ and end_.
 * next() copies bytes up to the next line feed into line_ and refills the block when it runs out,
 * so one line may span several reads.
 */
#include "platform/LineReader.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/TraceError.h"

namespace zv::platform {

namespace {

constexpr std::size_t kReadSize = 1 << 16;

}  // namespace

LineReader::LineReader(std::FILE* file, std::string name, std::size_t maxLineLength)
    : file_(file), name_(std::move(name)), maxLineLength_(maxLineLength), buffer_(kReadSize) {
    line_.reserve(maxLineLength_);
}

bool LineReader::refill() {
    // errno is cleared so the message reflects this read only.
    errno = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    begin_ = 0;
    if (std::ferror(file_)) {
        throw TraceError(name_ + ": cannot read (" + std::generic_category().message(errno) + ")");
    }
    return end_ > 0;
}

std::optional<std::string_view> LineReader::next() {
    line_.clear();
    for (;;) {
        if (begin_ == end_ && !refill()) {
            // A last line without a line feed is still a line.
            if (line_.empty()) return std::nullopt;
            ++lineNumber_;
            return line_;
        }
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length = feed ? static_cast<std::size_t>(feed - start) : available;
        // The length is checked before appending, so line_ never grows past the limit it reserved.
        // lineNumber_ + 1 is the number of the line still being collected.
        if (line_.size() + length > maxLineLength_) {
            throw TraceError(name_ + ":" + std::to_string(lineNumber_ + 1) + ": line longer than " +
                             std::to_string(maxLineLength_) + " bytes");
        }
        line_.append(start, length);
        begin_ += length;
        if (feed) {
            // This skips the line feed itself, so an empty line comes back as an empty view.
            ++begin_;
            ++lineNumber_;
            return line_;
        }
    }
}

}  // namespace zv::platform

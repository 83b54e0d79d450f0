#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::platform {

// Hands out the lines of an open file one at a time. It holds one read buffer and one line,
// never more, so a file of any size (or an endless one such as /dev/zero) is read in bounded
// memory: a line longer than the limit is refused rather than collected.
class LineReader {
public:
    // Reads from `file`, which must outlive the reader; `name` stands for it in errors.
    LineReader(std::FILE* file, std::string name, std::size_t maxLineLength);

    // The next line without its line feed, or nothing at the end of the file. The view lasts
    // until the next call. Throws TraceError for an overlong line or a read error.
    std::optional<std::string_view> next();
    // The 1-based number of the line last returned.
    std::size_t lineNumber() const { return lineNumber_; }

private:
    bool refill();

    std::FILE* file_;
    std::string name_;
    std::size_t maxLineLength_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string line_;
    std::size_t lineNumber_ = 0;
};

}  // namespace zv::platform

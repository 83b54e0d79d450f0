#pragma once

#include <stdexcept>

namespace zv::platform {

// A trace that cannot be used. The message names the file and, where one is to blame, the
// 1-based line: "trace.csv:17: time goes backwards (3.20 after 3.25)".
//
// A trace is bad input, whether the problem shows when the file is opened or only when
// playing reaches the line, so this is an invalid argument to whoever plays it.
class TraceError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace zv::platform

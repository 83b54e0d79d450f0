#pragma once

#include <stdexcept>

namespace zv::tool {

// Bad input from the command line or a file: reported with its message, exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zv::tool

#pragma once

#include <stdexcept>

namespace zv::tool {

// A problem of the machine rather than of the input: the store, the data directory or a
// device cannot be used. Reported with its message, exit code 1.
class EnvironmentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zv::tool

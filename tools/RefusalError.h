#pragma once

#include <stdexcept>

namespace zv::tool {

// The web service turned the request down (a wrong password, a text it does not take) and
// said why. Bad input like a UsageError, exit code 2, but with no pointer to the help: the
// command was used rightly.
class RefusalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zv::tool

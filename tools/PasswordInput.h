#pragma once

#include <string>

namespace zv::tool {

// The password for a sign-in, read from the file descriptor (standard input) up to the end
// of the first line. A terminal is asked on stderr and does not echo what is typed. No
// password, or one longer than the service takes, is a UsageError.
std::string readPassword(int fd = 0);

}  // namespace zv::tool

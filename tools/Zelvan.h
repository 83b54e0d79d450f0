#pragma once

#include <string>
#include <vector>

namespace zv::tool {

// The zelvan command line without the program name: finds the command, answers --help and
// `help COMMAND`, runs it, and turns its failures into messages on stderr and an exit code:
// 0 done, 1 a problem of the environment (store, data directory, sensor, the service's
// reach, no account signed in), 2 bad input or a request the service refused.
int runZelvan(const std::vector<std::string>& args);

}  // namespace zv::tool

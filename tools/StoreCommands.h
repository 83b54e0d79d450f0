#pragma once

#include <string>
#include <vector>

namespace zv::tool {

// Commands on a data directory's store; each returns the exit code and throws UsageError
// for bad input.
int recordsCommand(const std::vector<std::string>& args);
int exportCommand(const std::vector<std::string>& args);
int payloadCommand(const std::vector<std::string>& args);
int decodeCommand(const std::vector<std::string>& args);
int profileCommand(const std::vector<std::string>& args);

}  // namespace zv::tool

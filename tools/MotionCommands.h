#pragma once

#include <string>
#include <vector>

namespace zv::tool {

// `zelvan replay FILE ...` and `zelvan simulate ...`. Return the exit code; bad input
// throws UsageError.
int replayCommand(const std::vector<std::string>& args);
int simulateCommand(const std::vector<std::string>& args);
// `zelvan live ...`: the handset's own accelerometer (Linux IIO), in real time.
int liveCommand(const std::vector<std::string>& args);

}  // namespace zv::tool

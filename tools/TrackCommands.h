#pragma once

#include <string>
#include <vector>

namespace zv::tool {

// `zelvan track replay|simulate ...`: the tracker manager on a manual run loop, storing
// its ten-minute records, ending as the app does when it leaves the foreground.
int trackCommand(const std::vector<std::string>& args);

}  // namespace zv::tool

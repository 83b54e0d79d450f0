#pragma once

#include <vector>

#include "Command.h"

namespace zv::tool {

// `track replay FILE` and `track simulate`: the tracker manager on a manual run loop,
// storing its ten-minute records, ending as the app does when it leaves the foreground.
std::vector<Command> trackCommands();

}  // namespace zv::tool

#pragma once

#include <vector>

#include "Command.h"

namespace zv::tool {

// `profile show` and `profile set KEY=VALUE...`: the body data, step lengths, goal and
// meter mode that tracking uses.
std::vector<Command> profileCommands();

}  // namespace zv::tool

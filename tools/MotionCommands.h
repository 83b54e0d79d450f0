#pragma once

#include <vector>

#include "Command.h"

namespace zv::tool {

// `replay FILE`, `simulate` and `live`: the motion engine alone, on a trace, on the walk
// simulator, or on the handset's own accelerometer (Linux IIO) in real time.
std::vector<Command> motionCommands();

}  // namespace zv::tool

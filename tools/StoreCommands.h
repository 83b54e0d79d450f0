#pragma once

#include <vector>

#include "Command.h"

namespace zv::tool {

// `records`, `export`, `payload` and `decode`: reading a data directory's store and the
// upload payload made from it.
std::vector<Command> storeCommands();

}  // namespace zv::tool

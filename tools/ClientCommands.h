#pragma once

#include <vector>

#include "Command.h"

namespace zv::tool {

// `login`, `logout`, `upload`, `statuses` and `post`: the data directory's account on the
// web service, signed in, uploaded and posted for as the app does it.
std::vector<Command> clientCommands();

}  // namespace zv::tool

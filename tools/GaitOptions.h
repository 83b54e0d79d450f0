#pragma once

#include <vector>

#include "Arguments.h"
#include "platform/SyntheticGait.h"

namespace zv::tool {

// The walk simulator's options, shared by `simulate` and `track simulate` so that both
// take the same values with the same defaults: --minutes, --cadence, --run, --seed.
std::vector<Option> gaitOptions();
platform::SyntheticGait::Options gaitFrom(const Arguments& arguments);

}  // namespace zv::tool

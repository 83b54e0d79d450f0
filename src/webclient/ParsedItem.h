#pragma once

#include <map>
#include <string>
#include <vector>

namespace zv::webclient {

using ParsedItem = std::map<std::string, std::string>;
using ParsedList = std::vector<ParsedItem>;

}  // namespace zv::webclient

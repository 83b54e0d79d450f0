#pragma once

#include <map>
#include <string>
#include <vector>

namespace zv::webclient {

// One item of a service response: element or attribute name → text.
using ParsedItem = std::map<std::string, std::string>;
using ParsedList = std::vector<ParsedItem>;

}  // namespace zv::webclient

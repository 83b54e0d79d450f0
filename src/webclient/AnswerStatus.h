#pragma once

#include "webclient/ParsedItem.h"

namespace zv::webclient {

// Whether a parsed answer ended with the envelope's stat "ok". The envelope entry is
// removed then, leaving the items; otherwise the list stays as it is.
bool takeOkStatus(ParsedList& list);

}  // namespace zv::webclient

#pragma once

namespace zv::webclient {

// Sets up libxml2's global state the first time it is called. Parsers call it on the main
// thread before any parse thread exists, so libxml2 never initialises under a race.
void ensureXmlInitialized();

}  // namespace zv::webclient

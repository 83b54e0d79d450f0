/*
 * Runs xmlInitParser exactly once, even when several threads reach it together.
 */
#include "webclient/XmlInit.h"

#include <libxml/parser.h>

#include <mutex>

namespace zv::webclient {

void ensureXmlInitialized() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace zv::webclient

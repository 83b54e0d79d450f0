/*
 * Gives an element the text of its own child list, with references substituted by libxml2, copied
 * out before the buffer is freed.
 */
#include "webclient/CXMLElement.h"

#include <libxml/tree.h>

namespace zv::webclient {

std::optional<std::string> CXMLElement::stringValue() const {
    xmlChar* text = xmlNodeListGetString(node_->doc, node_->children, 1);
    if (text == nullptr) return std::nullopt;
    std::string value(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return value;
}

}  // namespace zv::webclient

#pragma once

#include "webclient/CXMLNode.h"

namespace zv::webclient {

class CXMLElement : public CXMLNode {
public:
    CXMLElement(CXMLDocument& document, _xmlNode* node) : CXMLNode(document, node) {}

    // The text of the element's own child list (not of deeper elements), references
    // substituted; absent when it has no text at all.
    std::optional<std::string> stringValue() const override;
};

}  // namespace zv::webclient

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "webclient/CXMLError.h"

struct _xmlNode;

namespace zv::webclient {

class CXMLDocument;

// A node of a CXMLDocument. Wrappers are made on demand and owned by their document, so a
// node pointer is valid as long as the document is.
class CXMLNode {
public:
    CXMLNode(CXMLDocument& document, _xmlNode* node) : document_(document), node_(node) {}
    virtual ~CXMLNode() = default;
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

    // The nodes the expression selects with this node as the context node, in document
    // order; an empty list when none match, nothing (and `error` set) when the expression
    // cannot be evaluated or does not select nodes.
    std::optional<std::vector<CXMLNode*>> nodesForXPath(const std::string& xPath, CXMLError* error = nullptr);

    // Every child in document order, of every kind (elements, text, comments ...).
    std::size_t childCount();
    CXMLNode* childAtIndex(std::size_t index);

    // The element's name, or libxml2's name for other kinds ("text", "comment").
    std::optional<std::string> name() const;
    // A text-like node's content; absent when it has none.
    virtual std::optional<std::string> stringValue() const;

protected:
    CXMLDocument& document_;
    _xmlNode* node_;

private:
    // Read once: child lists are walked by index, and the tree never changes.
    std::optional<std::vector<_xmlNode*>> children_;
};

}  // namespace zv::webclient

/*
 * Wraps one libxml2 node and navigates from it. Every node it hands out comes from the document's
 * nodeFor, so repeated queries return the same wrapper, and pointers stay valid after temporary
 * XPath results are freed. Child lists are read from libxml2 once and cached as raw pointers;
 * wrappers are made only for the children actually visited.
 */
#include "webclient/CXMLNode.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>

#include "webclient/CXMLDocument.h"

namespace zv::webclient {

namespace {

struct FreeXPathContext {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct FreeXPathObject {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

}  // namespace

std::optional<std::vector<CXMLNode*>> CXMLNode::nodesForXPath(const std::string& xPath, CXMLError* error) {
    const auto fail = [&](const char* description) {
        if (error != nullptr) *error = CXMLError{"CXMLErrorDomain", -1, description};
        return std::nullopt;
    };
    // A fresh context for each call, with this node as the context node, so relative paths such as
    // "item/title" start here.
    const std::unique_ptr<xmlXPathContext, FreeXPathContext> context(xmlXPathNewContext(node_->doc));
    if (!context) return fail("No XPath context.");
    context->node = node_;
    context->error = [](void*, auto*) {};  // answered through `error`, not printed
    const std::unique_ptr<xmlXPathObject, FreeXPathObject> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xPath.c_str()), context.get()));
    if (!result) return fail("The XPath expression could not be evaluated.");
    // Expressions that yield a number, string or boolean, such as "count(*)", are reported as
    // failures, not as empty lists.
    if (result->type != XPATH_NODESET) return fail("The XPath expression does not select nodes.");
    std::vector<CXMLNode*> nodes;
    // An empty result may have no node set at all; that gives an empty list, not an error.
    if (const xmlNodeSet* set = result->nodesetval) {
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNode* node = set->nodeTab[i];
            // Namespace nodes are copies that live only as long as the result; they have no
            // place in the document to wrap.
            if (node->type == XML_NAMESPACE_DECL) continue;
            // Wrapped before the result is freed on return, because wrappers point into the
            // document tree.
            nodes.push_back(document_.nodeFor(node));
        }
    }
    return nodes;
}

std::size_t CXMLNode::childCount() {
    // Filled on the first call only; childAtIndex reads the same cached list.
    if (!children_) {
        children_.emplace();
        for (xmlNode* child = node_->children; child != nullptr; child = child->next) children_->push_back(child);
    }
    return children_->size();
}

CXMLNode* CXMLNode::childAtIndex(std::size_t index) {
    if (index >= childCount()) return nullptr;
    return document_.nodeFor((*children_)[index]);
}

std::optional<std::string> CXMLNode::name() const {
    if (node_->name == nullptr) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(node_->name));
}

// For an element, xmlNodeGetContent gathers the text of all descendants; CXMLElement narrows that.
std::optional<std::string> CXMLNode::stringValue() const {
    xmlChar* content = xmlNodeGetContent(node_);
    if (content == nullptr) return std::nullopt;
    std::string value(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return value;
}

}  // namespace zv::webclient

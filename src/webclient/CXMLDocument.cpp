#include "webclient/CXMLDocument.h"

#include <libxml/parser.h>

#include <limits>

#include "webclient/CXMLElement.h"
#include "webclient/XmlInit.h"
#include "webclient/XmlQuietErrors.h"

namespace zv::webclient {

namespace {

struct FreeParserContext {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

}  // namespace

void CXMLDocument::FreeDocument::operator()(_xmlDoc* document) const { xmlFreeDoc(document); }

std::unique_ptr<CXMLDocument> CXMLDocument::initWithData(std::string_view data, unsigned, CXMLError* error) {
    ensureXmlInitialized();
    const auto fail = [&] {
        if (error != nullptr) *error = CXMLError{"CXMLErrorDomain", -1, "The data could not be read as XML."};
        return nullptr;
    };
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail();
    const std::unique_ptr<xmlParserCtxt, FreeParserContext> context(xmlNewParserCtxt());
    if (!context) return fail();
    // Without entity declarations a reference to a declared entity is an error that
    // recovery skips: nothing can expand a document a thousandfold or pull in a file.
    context->sax->entityDecl = nullptr;
    // Errors are answered through `error`, not printed. (The error's constness differs
    // between libxml2 releases, hence the generic lambda.)
    context->sax->serror = [](void*, auto*) {};
    const XmlQuietErrors quiet;
    xmlDoc* document = xmlCtxtReadMemory(context.get(), data.data(), static_cast<int>(data.size()), nullptr, "UTF-8",
                                         XML_PARSE_RECOVER | XML_PARSE_NOBLANKS | XML_PARSE_NONET);
    if (document == nullptr) return fail();
    return std::make_unique<CXMLDocument>(Token{}, document);
}

CXMLDocument::CXMLDocument(Token, _xmlDoc* document)
    : CXMLNode(*this, reinterpret_cast<xmlNode*>(document)), xmlDocument_(document) {}

CXMLNode* CXMLDocument::rootElement() {
    xmlNode* root = xmlDocGetRootElement(xmlDocument_.get());
    return root == nullptr ? nullptr : nodeFor(root);
}

CXMLNode* CXMLDocument::nodeFor(_xmlNode* node) {
    if (node == node_) return this;
    auto& wrapper = wrappers_[node];
    if (!wrapper) {
        if (node->type == XML_ELEMENT_NODE) {
            wrapper = std::make_unique<CXMLElement>(*this, node);
        } else {
            wrapper = std::make_unique<CXMLNode>(*this, node);
        }
    }
    return wrapper.get();
}

}  // namespace zv::webclient

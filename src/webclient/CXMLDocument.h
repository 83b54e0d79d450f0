#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "webclient/CXMLNode.h"

struct _xmlDoc;

namespace zv::webclient {

// A document read from memory with libxml2: recovering from errors where it can, without
// whitespace-only text between elements, without network access and without expanding
// entities that the document declares itself.
class CXMLDocument : public CXMLNode {
    struct Token {
        explicit Token() = default;
    };

public:
    // Reads the bytes as UTF-8. Nothing, and `error` in "CXMLErrorDomain" with code -1,
    // when libxml2 produces no document at all. `options` has no effect.
    static std::unique_ptr<CXMLDocument> initWithData(std::string_view data, unsigned options,
                                                      CXMLError* error = nullptr);

    CXMLDocument(Token, _xmlDoc* document);

    CXMLNode* rootElement();

private:
    friend class CXMLNode;
    // The one wrapper of a libxml2 node of this document.
    CXMLNode* nodeFor(_xmlNode* node);

    struct FreeDocument {
        void operator()(_xmlDoc* document) const;
    };
    // Declared first, so that the wrappers go before the nodes they wrap.
    std::unique_ptr<_xmlDoc, FreeDocument> xmlDocument_;
    std::unordered_map<_xmlNode*, std::unique_ptr<CXMLNode>> wrappers_;
};

}  // namespace zv::webclient

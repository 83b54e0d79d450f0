#include "webclient/XMLItemParse.h"

#include <libxml/parser.h>

#include <algorithm>
#include <memory>

#include "webclient/XmlQuietErrors.h"

namespace zv::webclient {

namespace {

// Small enough that a cancelled parse of a large body stops soon even where no event fires
// (a long comment); large enough that the chunking costs nothing measurable.
constexpr std::size_t kChunkBytes = 256 * 1024;

std::string qualifiedName(const xmlChar* localname, const xmlChar* prefix) {
    std::string name;
    if (prefix != nullptr) {
        name = reinterpret_cast<const char*>(prefix);
        name += ':';
    }
    name += reinterpret_cast<const char*>(localname);
    return name;
}

// Without entity substitution libxml2 hands an attribute's "&" on as "&#38;", to be
// re-read by a tree builder; no other attribute text can hold that sequence.
std::string attributeValue(const xmlChar* begin, const xmlChar* end) {
    const std::string_view raw(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    constexpr std::string_view kEscapedAmpersand = "&#38;";
    std::string value;
    value.reserve(raw.size());
    std::size_t from = 0;
    for (std::size_t at = raw.find(kEscapedAmpersand); at != std::string_view::npos;
         at = raw.find(kEscapedAmpersand, from)) {
        value.append(raw, from, at - from);
        value += '&';
        from = at + kEscapedAmpersand.size();
    }
    value.append(raw, from);
    return value;
}

struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const {
        // A document type with declarations makes libxml2 keep them in a document of its
        // own even without a tree; the context does not free that one.
        if (context->myDoc) xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
};

}  // namespace

XMLItemParse::XMLItemParse(std::string parseBeginString) : parseBeginString_(std::move(parseBeginString)) {}

bool XMLItemParse::run(std::string_view bytes) {
    // Only the events the items are cut from; with no tree callbacks libxml2 builds nothing,
    // and entities declared in a document type are never expanded.
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &XMLItemParse::startElement;
    handler.endElementNs = &XMLItemParse::endElement;
    handler.characters = &XMLItemParse::characters;
    handler.ignorableWhitespace = &XMLItemParse::characters;
    // Errors end the parse; libxml2 is not to print them. (The error's constness differs
    // between libxml2 releases, hence the generic lambda.)
    handler.serror = [](void*, auto*) {};

    const XmlQuietErrors quiet;
    const std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr));
    if (!context) return !isCancelled();
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET);
    context_ = context.get();

    bool wellFormed = true;
    std::size_t offset = 0;
    do {
        const std::size_t size = std::min(kChunkBytes, bytes.size() - offset);
        const bool last = offset + size == bytes.size();
        xmlParseChunk(context.get(), bytes.data() + offset, static_cast<int>(size), last ? 1 : 0);
        offset += size;
        wellFormed = context->wellFormed != 0;
    } while (wellFormed && offset < bytes.size() && !isCancelled());
    context_ = nullptr;

    if (isCancelled()) return false;
    if (wellFormed) {
        endDocument();
    } else {
        // libxml2 sends no event after a fatal error: the item being read and the
        // attributes of rsp are left out.
        isParseItemBegin_ = false;
    }
    return true;
}

bool XMLItemParse::stopIfCancelled() {
    if (!isCancelled()) return false;
    xmlStopParser(context_);
    return true;
}

void XMLItemParse::startElement(void* self, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                                const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    auto& parse = *static_cast<XMLItemParse*>(self);
    if (parse.stopIfCancelled()) return;
    // Most elements have no prefix: their name is compared where libxml2 keeps it.
    std::string prefixed;
    if (prefix != nullptr) prefixed = qualifiedName(localname, prefix);
    const std::string_view name = prefix != nullptr ? std::string_view(prefixed)
                                                    : std::string_view(reinterpret_cast<const char*>(localname));
    if (name == "rsp") {
        parse.stateDictionary_.clear();
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** attribute = attributes + 5 * i;  // localname, prefix, URI, value, end
            parse.stateDictionary_[qualifiedName(attribute[0], attribute[1])] =
                attributeValue(attribute[3], attribute[4]);
        }
        parse.isParseItemBegin_ = false;
    }
    parse.currentValue_.clear();
    if (name == parse.parseBeginString_) {
        if (!parse.currentDictionary_.empty()) parse.stack_.push_back(std::move(parse.currentDictionary_));
        parse.isParseItemBegin_ = true;
        parse.currentDictionary_ = ParsedItem();
    }
}

void XMLItemParse::endElement(void* self, const xmlChar* localname, const xmlChar* prefix, const xmlChar*) {
    auto& parse = *static_cast<XMLItemParse*>(self);
    if (parse.stopIfCancelled()) return;
    if (!parse.isParseItemBegin_) return;
    parse.currentDictionary_[qualifiedName(localname, prefix)] = std::move(parse.currentValue_);
    parse.currentValue_.clear();
}

void XMLItemParse::characters(void* self, const xmlChar* text, int length) {
    auto& parse = *static_cast<XMLItemParse*>(self);
    if (parse.stopIfCancelled()) return;
    parse.currentValue_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

void XMLItemParse::endDocument() {
    isParseItemBegin_ = false;
    if (!currentDictionary_.empty()) stack_.push_back(std::move(currentDictionary_));
    currentDictionary_.clear();
    if (!stateDictionary_.empty()) stack_.push_back(stateDictionary_);
}

}  // namespace zv::webclient

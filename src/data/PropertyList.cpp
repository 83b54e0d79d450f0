/*
 * Parses XML property lists with libxml2 into PropertyList values, prints them back as text for
 * logging, and looks values up by dot-separated key path. fromXml checks the document and its
 * single <plist> child, then readValue walks the elements recursively, and the first problem found
 * ends the whole parse with one reason string. Blank text is dropped by a parser option, and
 * nextElement skips any other nodes that are not elements.
 */
#include "data/PropertyList.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <limits>
#include <memory>

namespace zv::data {
namespace {

// Deleters let unique_ptr free the libxml2 context and document on every return path.
struct ParserCtxtDeleter {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool named(const xmlNode* node, const char* name) { return xmlStrEqual(node->name, BAD_CAST name) != 0; }

std::string nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// Returns the node itself when it is an element, else the next sibling element, or null at the
// end.
const xmlNode* nextElement(const xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE) node = node->next;
    return node;
}

// The character data of a leaf element; nothing when it has elements inside.
std::optional<std::string> textOf(const xmlNode* element) {
    // Text and CDATA pieces are joined, so a<![CDATA[b]]> gives "ab"; comments are ignored.
    std::string text;
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) return std::nullopt;
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
            text += reinterpret_cast<const char*>(c->content);
        }
    }
    return text;
}

std::string_view trimmed(std::string_view s) {
    // "  42\n" gives "42", and a string of only blanks gives an empty view.
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

template <class Number>
std::optional<Number> number(std::string_view text) {
    const std::string_view s = trimmed(text);
    Number value{};
    // The whole trimmed text must parse: "42" succeeds, while "42x", "" and "+5" fail, since
    // from_chars takes no leading plus.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Nesting is bounded by libxml2's own depth limit, so the recursion is too.
std::optional<PropertyList> readValue(const xmlNode* node, std::string& error) {
    if (named(node, "dict")) {
        PropertyList::Dictionary dictionary;
        // Children alternate key, value; a missing value or a non-key where a key belongs fails
        // the parse.
        for (const xmlNode* key = nextElement(node->children); key; key = nextElement(key->next)) {
            const std::optional<std::string> name = named(key, "key") ? textOf(key) : std::nullopt;
            if (!name) {
                // Appended piece by piece: GCC 12 at -O3 mistakes `"<" + std::string` for an
                // overlapping copy (-Wrestrict).
                error = std::string("<").append(nameOf(key)).append("> where a <key> belongs");
                return std::nullopt;
            }
            key = nextElement(key->next);
            if (!key) {
                error = "no value for the key \"" + *name + "\"";
                return std::nullopt;
            }
            std::optional<PropertyList> value = readValue(key, error);
            if (!value) return std::nullopt;
            // A repeated key keeps its last value.
            dictionary.insert_or_assign(*name, std::move(*value));
        }
        return std::make_optional<PropertyList>(std::move(dictionary));
    }
    if (named(node, "array")) {
        PropertyList::Array array;
        for (const xmlNode* item = nextElement(node->children); item; item = nextElement(item->next)) {
            std::optional<PropertyList> value = readValue(item, error);
            if (!value) return std::nullopt;
            array.push_back(std::move(*value));
        }
        return std::make_optional<PropertyList>(std::move(array));
    }
    // Only the element name matters for booleans; any content is ignored.
    if (named(node, "true") || named(node, "false")) return std::make_optional<PropertyList>(named(node, "true"));

    const std::optional<std::string> text = textOf(node);
    // String text is kept untrimmed.
    if (named(node, "string") && text) return std::make_optional<PropertyList>(*text);
    if (named(node, "integer") && text) {
        if (const auto n = number<std::int64_t>(*text)) return std::make_optional<PropertyList>(*n);
    }
    if (named(node, "real") && text) {
        if (const auto d = number<double>(*text)) return std::make_optional<PropertyList>(*d);
    }
    // Reached by an unknown element, a leaf with nested elements, or a number that does not parse.
    error = "unreadable <" + nameOf(node) + ">";
    return std::nullopt;
}

void describe(const PropertyList& value, std::string& out) {
    if (const auto* dictionary = value.as<PropertyList::Dictionary>()) {
        out += '{';
        const char* separator = "";
        for (const auto& [key, item] : *dictionary) {
            // Keys are written unquoted, in the dictionary's iteration order, for example {a = 1;
            // b = "x"}.
            out += separator + key + " = ";
            describe(item, out);
            separator = "; ";
        }
        out += '}';
    } else if (const auto* array = value.as<PropertyList::Array>()) {
        out += '(';
        const char* separator = "";
        for (const PropertyList& item : *array) {
            out += separator;
            describe(item, out);
            separator = ", ";
        }
        out += ')';
    } else if (const auto* text = value.as<std::string>()) {
        out += '"';
        for (char c : *text) {
            // Escapes quotes and backslashes so that the output reads unambiguously.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    } else if (const auto* n = value.as<std::int64_t>()) {
        out += std::to_string(*n);
    } else if (const auto* d = value.as<double>()) {
        char buf[32];
        // to_chars writes the shortest text that reads back as the same double, which fits in the
        // 32-byte buffer.
        const auto result = std::to_chars(buf, buf + sizeof buf, *d);
        out.append(buf, result.ptr);
    } else if (const auto* b = value.as<bool>()) {
        out += *b ? "true" : "false";
    }
}

}  // namespace

// "a.b" yields root["a"]["b"]; each step must land on a dictionary.
const PropertyList* PropertyList::find(std::string_view keyPath) const {
    const PropertyList* current = this;
    while (true) {
        const std::size_t dot = keyPath.find('.');
        const auto* dictionary = current->as<Dictionary>();
        // A path that continues through a non-dictionary value finds nothing.
        if (!dictionary) return nullptr;
        const auto it = dictionary->find(keyPath.substr(0, dot));
        if (it == dictionary->end()) return nullptr;
        current = &it->second;
        if (dot == std::string_view::npos) return current;
        keyPath.remove_prefix(dot + 1);
    }
}

std::string PropertyList::description() const {
    std::string out;
    describe(*this, out);
    return out;
}

std::optional<PropertyList> PropertyList::fromXml(std::string_view xml, std::string* error) {
    std::string reason;
    auto fail = [&](std::string why) -> std::optional<PropertyList> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    xmlInitParser();
    const std::unique_ptr<xmlParserCtxt, ParserCtxtDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt) return fail("out of memory");
    // Keeps libxml2 from printing on its own; the reason is taken from the context below.
    ctxt->sax->serror = [](void*, xmlErrorPtr) {};
    // xmlCtxtReadMemory takes its length as an int, so larger input is refused before the call.
    if (xml.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("document too large");
    const std::unique_ptr<xmlDoc, DocDeleter> doc(xmlCtxtReadMemory(
        ctxt.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
    // The wellFormed check also rejects a document that libxml2 returned after recovering from
    // errors.
    if (!doc || !ctxt->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        // The libxml2 message is trimmed of its trailing newline.
        return fail(std::string(e && e->message ? trimmed(e->message) : "not well-formed XML"));
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !named(root, "plist")) return fail("the document is not a <plist>");
    const xmlNode* value = nextElement(root->children);
    // Exactly one element may sit inside <plist>; a second one fails.
    if (!value || nextElement(value->next)) return fail("a <plist> holds exactly one value");
    std::optional<PropertyList> result = readValue(value, reason);
    if (!result) return fail(reason);
    return result;
}

}  // namespace zv::data

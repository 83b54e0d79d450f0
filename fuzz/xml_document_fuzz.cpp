#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "webclient/CXMLDocument.h"
#include "webclient/ZVParser.h"

using namespace zv::webclient;

namespace {

// Every node of the tree answers its name and text, as far down as libxml2 nests.
void walk(CXMLNode& node) {
    (void)node.name();
    (void)node.stringValue();
    for (std::size_t i = 0; i < node.childCount(); ++i) walk(*node.childAtIndex(i));
}

}  // namespace

// The first byte picks the expression and the mode, the rest is the response. Results never
// hold an empty text (no text is the one NUL character), and in list mode each dictionary
// keeps every key of the one before, since the working dictionary is never emptied.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kPaths[] = {"rsp", "//user", "//*", "//text()"};
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (const auto document = CXMLDocument::initWithData(body, 0)) walk(*document);

    const int apiType = (data[0] & 4) ? 28 : 1;
    const ZVParserResult result = ZVParser::resultForData(body, apiType, kPaths[data[0] % 4]);
    const auto checkValues = [](const ParsedItem& item) {
        for (const auto& [key, value] : item) {
            if (value.empty()) std::abort();
        }
    };
    if (const auto* list = std::get_if<ParsedList>(&result)) {
        if (apiType != 28) std::abort();
        for (std::size_t i = 0; i < list->size(); ++i) {
            checkValues((*list)[i]);
            if (i > 0) {
                for (const auto& [key, value] : (*list)[i - 1]) {
                    if (!(*list)[i].contains(key)) std::abort();
                }
            }
        }
    } else {
        if (apiType == 28) std::abort();
        checkValues(std::get<ParsedItem>(result));
    }
    return 0;
}

#include "webclient/ZVParser.h"

#include "platform/RunLoop.h"
#include "webclient/CXMLDocument.h"
#include "webclient/XmlInit.h"

namespace zv::webclient {

namespace {

constexpr int kFirstListApiType = 21;       // comments of a status, one page
constexpr int kListStatusesApiType = 28;    // list statuses (general)

bool isListMode(int apiType) { return apiType == kListStatusesApiType || apiType >= kFirstListApiType; }

void addChildren(CXMLNode& node, ParsedItem& working) {
    const std::size_t count = node.childCount();
    for (std::size_t i = 0; i < count; ++i) {
        CXMLNode& child = *node.childAtIndex(i);
        std::optional<std::string> text = child.stringValue();
        // Readers of these results tell "no text" by the one NUL character.
        if (!text || text->empty()) text = std::string(1, '\0');
        working[child.name().value_or(std::string())] = std::move(*text);
    }
}

}  // namespace

std::unique_ptr<ZVParser> ZVParser::parserWithData(std::string_view data, ZVParserDelegate* delegate, int apiType,
                                                   std::string xPath) {
    if (data.empty()) return nullptr;
    ensureXmlInitialized();
    auto parser = std::make_unique<ZVParser>(Token{}, data, delegate, apiType, std::move(xPath));
    parser->start();
    return parser;
}

ZVParserResult ZVParser::resultForData(std::string_view data, int apiType, const std::string& xPath) {
    std::vector<CXMLNode*> nodes;
    const auto document = CXMLDocument::initWithData(data, 0);
    if (document) nodes = document->nodesForXPath(xPath).value_or(std::vector<CXMLNode*>());
    // One working dictionary throughout: a node lacking a child that an earlier node had
    // carries the earlier value on.
    ParsedItem working;
    if (!isListMode(apiType)) {
        for (CXMLNode* node : nodes) addChildren(*node, working);
        return working;
    }
    ParsedList list;
    list.reserve(nodes.size());
    for (CXMLNode* node : nodes) {
        addChildren(*node, working);
        list.push_back(working);
    }
    return list;
}

ZVParser::ZVParser(Token, std::string_view data, ZVParserDelegate* delegate, int apiType, std::string xPath)
    : parserData_(data), apiType_(apiType), xPath_(std::move(xPath)), delegate_(delegate) {}

ZVParser::~ZVParser() {
    cancelRequest();
    alive_.reset();
    if (thread_.joinable()) thread_.join();
}

void ZVParser::start() {
    platform::RunLoop& loop = platform::RunLoop::main();
    thread_ = std::thread([this, &loop, alive = std::weak_ptr<bool>(alive_)] {
        loop.post([this, alive, result = resultForData(parserData_, apiType_, xPath_)]() mutable {
            // `this` is touched only while the parser lives; both run on the main thread.
            if (alive.expired() || delegate_ == nullptr) return;
            delegate_->parseDidFinish(result);
        });
    });
}

}  // namespace zv::webclient

#include "webclient/ZVXMLParser.h"

#include "platform/RunLoop.h"
#include "webclient/XMLItemParse.h"
#include "webclient/XmlInit.h"

namespace zv::webclient {

ZVXMLParser::ZVXMLParser() { ensureXmlInitialized(); }

ZVXMLParser::~ZVXMLParser() { cancelParse(); }

void ZVXMLParser::parse(std::string bytes) {
    cancelParse();
    auto parse = std::make_shared<XMLItemParse>(parseBeginString_);
    current_ = parse;
    platform::RunLoop& loop = platform::RunLoop::main();
    parserThread_ = std::thread([this, parse, bytes = std::move(bytes), &loop] {
        if (!parse->run(bytes)) return;
        // `this` is touched only on the main thread and only while the parse is not
        // cancelled, and the parser cancels it before it goes.
        loop.post([this, parse] {
            if (!parse->isCancelled()) deliver(*parse);
        });
    });
}

void ZVXMLParser::cancelParse() {
    if (current_) current_->cancel();
    if (parserThread_.joinable()) parserThread_.join();
}

void ZVXMLParser::deliver(XMLItemParse& parse) {
    // Nothing of this parser is touched after the call: the delegate may destroy it.
    if (parserDelegate_ != nullptr) parserDelegate_->parseXMLDidFinish(parse.stack());
}

}  // namespace zv::webclient

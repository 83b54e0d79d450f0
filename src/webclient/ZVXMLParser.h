#pragma once

#include <memory>
#include <string>
#include <thread>

#include "webclient/ParsedItem.h"

namespace zv::webclient {

class XMLItemParse;

class ZVXMLParserDelegate {
public:
    virtual ~ZVXMLParserDelegate() = default;
    // On the main thread. The list belongs to the parser and is emptied by its next parse;
    // copy it to keep it longer. The parser may be destroyed from inside this call.
    virtual void parseXMLDidFinish(ParsedList& /*list*/) {}
};

// Cuts a service response into items at every element named by setParseBeginString and
// flattens each item into one dictionary. Each parse runs on a thread of its own; the
// result reaches the delegate on the main run loop. A parse that is cancelled, replaced by
// a newer one or outlived by its parser never delivers.
class ZVXMLParser {
public:
    ZVXMLParser();
    ~ZVXMLParser();
    ZVXMLParser(const ZVXMLParser&) = delete;
    ZVXMLParser& operator=(const ZVXMLParser&) = delete;

    void setParseBeginString(std::string parseBeginString) { parseBeginString_ = std::move(parseBeginString); }
    void setParserDelegate(ZVXMLParserDelegate* parserDelegate) { parserDelegate_ = parserDelegate; }

    // Main thread; returns at once. Abandons the parse before it, if any.
    void parse(std::string bytes);
    // Main thread. Waits only for the parse thread to notice, which it does at its next
    // libxml2 event.
    void cancelParse();

private:
    void deliver(XMLItemParse& parse);

    std::string parseBeginString_;
    ZVXMLParserDelegate* parserDelegate_ = nullptr;
    // Kept after delivery: the delegate was handed its stack.
    std::shared_ptr<XMLItemParse> current_;
    std::thread parserThread_;
};

}  // namespace zv::webclient

#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "webclient/ParsedItem.h"

struct _xmlParserCtxt;

namespace zv::webclient {

// One run of ZVXMLParser: the libxml2 events of one response and the items cut from them.
// Each parse has its own, so an abandoned parse that runs on for a moment can only write
// into its own state, never into the state of the parse that replaced it.
class XMLItemParse {
public:
    explicit XMLItemParse(std::string parseBeginString);
    XMLItemParse(const XMLItemParse&) = delete;
    XMLItemParse& operator=(const XMLItemParse&) = delete;

    // Parses the whole body on the calling thread. Returns false when cancelled on the
    // way; then the result is incomplete and must not be delivered.
    bool run(std::string_view bytes);

    // Any thread; the running parse stops at its next event.
    void cancel() { isCancel_.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return isCancel_.load(std::memory_order_relaxed); }

    // The items in document order, then the attributes of `rsp` when it had any.
    ParsedList& stack() { return stack_; }

private:
    static void startElement(void* self, const unsigned char* localname, const unsigned char* prefix,
                             const unsigned char* uri, int namespaceCount, const unsigned char** namespaces,
                             int attributeCount, int defaultedCount, const unsigned char** attributes);
    static void endElement(void* self, const unsigned char* localname, const unsigned char* prefix,
                           const unsigned char* uri);
    static void characters(void* self, const unsigned char* text, int length);
    // Stops libxml2 from inside an event once cancelled; true when the event is to be ignored.
    bool stopIfCancelled();
    void endDocument();

    ParsedList stack_;
    std::string currentValue_;
    ParsedItem currentDictionary_;
    bool isParseItemBegin_ = false;
    const std::string parseBeginString_;
    ParsedItem stateDictionary_;
    std::atomic<bool> isCancel_{false};
    _xmlParserCtxt* context_ = nullptr;
};

}  // namespace zv::webclient

#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "webclient/ParsedItem.h"

namespace zv::webclient {

// One dictionary (single mode) or one dictionary per selected node (list mode).
using ZVParserResult = std::variant<ParsedItem, ParsedList>;

class ZVParserDelegate {
public:
    virtual ~ZVParserDelegate() = default;
    // On the main thread. The parser may be destroyed from inside this call.
    virtual void parseDidFinish(ZVParserResult& /*result*/) {}
};

// Selects nodes of a response with an XPath expression and turns their children into
// dictionaries, on a worker thread of its own. Operation codes 21 and above, and 28, read
// in list mode; the others in single mode. A child without text is stored as the one
// character U+0000, never as an empty string. The owner keeps the parser until the result
// has arrived: a destroyed parser never delivers.
class ZVParser {
    struct Token {
        explicit Token() = default;
    };

public:
    // Main thread. Nothing, and no parse, for empty data; otherwise a parser already running.
    static std::unique_ptr<ZVParser> parserWithData(std::string_view data, ZVParserDelegate* delegate, int apiType,
                                                    std::string xPath);

    // What the worker computes, on the calling thread.
    static ZVParserResult resultForData(std::string_view data, int apiType, const std::string& xPath);

    ZVParser(Token, std::string_view data, ZVParserDelegate* delegate, int apiType, std::string xPath);
    ~ZVParser();
    ZVParser(const ZVParser&) = delete;
    ZVParser& operator=(const ZVParser&) = delete;

    // Marks the worker cancelled. The parse does not look at the mark: it runs to its end
    // and delivers all the same, as the owners expect.
    void cancelRequest() { cancelled_.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    void start();

    const std::string parserData_;
    const int apiType_;
    const std::string xPath_;
    ZVParserDelegate* delegate_;
    std::atomic<bool> cancelled_{false};
    // Expires when the parser goes; the delivery queued on the main loop checks it there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::thread thread_;
};

}  // namespace zv::webclient

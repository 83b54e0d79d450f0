// The response parsers over a 1,000-item status list against a bare libxml2 SAX pass over the
// same bytes, in the same run. The parsers are timed whole: thread start, parse and delivery
// on a real run loop.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "platform/SystemRunLoop.h"
#include "webclient/XMLItemParse.h"
#include "webclient/ZVParser.h"
#include "webclient/ZVXMLParser.h"

namespace {

using namespace zv;
using namespace zv::webclient;

// Built on the first call and kept in a function-local static, so every benchmark parses the same
// bytes. Each status carries entity and character references; for i = 25 the time field reads
// 2011-04-15 07:35:00.
const std::string& statusList() {
    static const std::string body = [] {
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n" R"(<rsp stat="ok">)" "\n";
        for (int i = 0; i < 1000; ++i) {
            const std::string n = std::to_string(i);
            xml += "  <status>\n"
                   "    <id>" + std::to_string(880000 + i) + "</id>\n"
                   "    <content>Morning walk by the river, " + n + " steps before breakfast &amp; "
                   "a coffee at the corner caf&#233;</content>\n"
                   "    <create_time>2011-04-" + std::to_string(10 + i % 20) + " 07:" + std::to_string(10 + i % 50) +
                   ":00</create_time>\n"
                   "    <nick_name>Walker " + n + "</nick_name>\n"
                   "    <user_name>walker" + n + "@example.org</user_name>\n"
                   "    <photo>http://127.0.0.1:8080/pictures/walker" + n + ".png</photo>\n"
                   "    <comments_count>" + std::to_string(i % 7) + "</comments_count>\n"
                   "    <source>iPhone</source>\n"
                   "  </status>\n";
        }
        return xml + "</rsp>\n";
    }();
    return body;
}

// Filled by RatioReporter, keyed by benchmark function name, and read by main after all runs
// finish.
std::map<std::string, double> gNanosPerParse;

// Bytes per run are iterations times the body's size, so throughput is comparable across parsers.
void countBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * statusList().size()));
}

// A SAX pass that does nothing with its events: the floor any event-driven parser sits on.
void BM_BareSax(benchmark::State& state) {
    // Setting initialized to XML_SAX2_MAGIC makes libxml2 call the namespace-aware startElementNs
    // and endElementNs callbacks.
    xmlInitParser();
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                                const xmlChar**) {};
    handler.endElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*) {};
    handler.characters = [](void*, const xmlChar*, int) {};
    const std::string& body = statusList();
    for (auto _ : state) {
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
        // The whole body goes in one chunk with terminate set, so the parse completes within this
        // call.
        xmlParseChunk(context, body.data(), static_cast<int>(body.size()), 1);
        // Reading wellFormed keeps the parse from being optimised away.
        benchmark::DoNotOptimize(context->wellFormed);
        xmlFreeParserCtxt(context);
    }
    countBytes(state);
}

void BM_XMLItemParseInline(benchmark::State& state) {
    const std::string& body = statusList();
    for (auto _ : state) {
        XMLItemParse parse("status");
        parse.run(body);
        // The run fails unless the stack holds 1001 entries for the 1000 statuses.
        if (parse.stack().size() != 1001) state.SkipWithError("wrong item count");
    }
    countBytes(state);
}

// Each callback stores the delivered count and quits the loop, which ends the loop.run() that the
// benchmark is blocked in; std::get throws if the result does not hold a ParsedList.
struct QuitOnResult : ZVXMLParserDelegate, ZVParserDelegate {
    platform::SystemRunLoop& loop;
    std::size_t count = 0;
    explicit QuitOnResult(platform::SystemRunLoop& l) : loop(l) {}
    void parseXMLDidFinish(ParsedList& list) override {
        count = list.size();
        loop.quit();
    }
    void parseDidFinish(ZVParserResult& result) override {
        count = std::get<ParsedList>(result).size();
        loop.quit();
    }
};

// One parser is reused across iterations; parse returns at once, and loop.run() waits until the
// delegate quits, so thread start, parse and delivery are all timed.
void BM_ZVXMLParser(benchmark::State& state) {
    platform::SystemRunLoop loop;
    platform::ScopedMainRunLoop scoped(loop);
    QuitOnResult delegate(loop);
    ZVXMLParser parser;
    parser.setParserDelegate(&delegate);
    parser.setParseBeginString("status");
    for (auto _ : state) {
        parser.parse(statusList());
        loop.run();
        if (delegate.count != 1001) state.SkipWithError("wrong item count");
    }
    countBytes(state);
}

void BM_ZVParser(benchmark::State& state) {
    platform::SystemRunLoop loop;
    platform::ScopedMainRunLoop scoped(loop);
    QuitOnResult delegate(loop);
    for (auto _ : state) {
        // The parser is kept in a local so it stays alive until its result has been delivered
        // within this iteration.
        auto parser = ZVParser::parserWithData(statusList(), &delegate, 28, "rsp");
        loop.run();
        if (delegate.count != 1) state.SkipWithError("wrong node count");
    }
    countBytes(state);
}

// How long cancelling keeps the main thread when the parse thread is deep in a 10 MB body.
void BM_CancelDuringLargeParse(benchmark::State& state) {
    // The body is grown with 400-byte slices of the status list, starting at offset 60, until it
    // reaches 10,000,000 bytes.
    std::string large = R"(<rsp stat="ok">)";
    while (large.size() < 10'000'000) large += statusList().substr(60, 400);
    large += "</rsp>";
    platform::SystemRunLoop loop;
    platform::ScopedMainRunLoop scoped(loop);
    ZVXMLParser parser;
    parser.setParseBeginString("status");
    for (auto _ : state) {
        // Starting the parse and the 3 ms sleep are untimed, so only cancelParse is measured while
        // the parse thread is about 3 ms into the body.
        state.PauseTiming();
        parser.parse(large);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        state.ResumeTiming();
        parser.cancelParse();
    }
}

BENCHMARK(BM_BareSax)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_XMLItemParseInline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ZVXMLParser)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ZVParser)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CancelDuringLargeParse)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(50);

// Keeps each run's real time per iteration, so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Only iteration runs with a nonzero count are kept, skipping aggregates;
    // real_accumulated_time is in seconds, so times 1e9 over iterations gives nanoseconds per
    // iteration.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                gNanosPerParse[run.run_name.function_name] = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = gNanosPerParse.find("BM_BareSax");
    // Without the bare SAX figure, for example when a filter skips it, there is no baseline and no
    // ratios are printed.
    if (bare == gNanosPerParse.end()) return 0;
    std::printf("\n%zu bytes, 1000 statuses; time against the bare SAX pass (goal: within 2x):\n", statusList().size());
    for (const auto& [name, nanos] : gNanosPerParse) {
        // The cancel benchmark measures cancelling rather than parsing, so it has no place in the
        // ratio table.
        if (name.starts_with("BM_CancelDuringLargeParse")) continue;
        // For example 1,500 µs against a bare 500 µs prints 3.00x; the map's order prints names
        // alphabetically.
        std::printf("  %-24s %8.0f us  %5.2fx\n", name.c_str(), nanos / 1000.0, nanos / bare->second);
    }
    return 0;
}

/*
 * Tests the streaming XML parser, which cuts a body into flat items at elements of a chosen name
 * and hands the list to a delegate on the main run loop. A test sets the delegate and the cut
 * name, calls parse, and spins the loop until the list arrives. The cases fix how keys, values,
 * the root's attributes and errors shape the list. The fixture tests cover a large body, reuse, a
 * new parse replacing a running one, and cancellation or destruction before delivery.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ManualRunLoop.h"
#include "webclient/ZVXMLParser.h"

namespace {

using namespace zv::webclient;
using zv::platform::ManualRunLoop;
using zv::platform::ScopedMainRunLoop;

// Two status items under an ok envelope, the body that most cases cut.
const std::string kTwoStatuses = R"(<rsp stat="ok"><status><id>1</id></status><status><id>2</id></status></rsp>)";

struct Recorder : ZVXMLParserDelegate {
    std::vector<ParsedList> results;
    std::function<void(ParsedList&)> onFinish;
    void parseXMLDidFinish(ParsedList& list) override {
        results.push_back(list);
        if (onFinish) onFinish(list);
    }
};

// `count` status items of realistic size, about 100 bytes each.
std::string statusList(std::size_t count) {
    std::string body = R"(<?xml version="1.0" encoding="UTF-8"?><rsp stat="ok">)";
    for (std::size_t i = 0; i < count; ++i) {
        // Each item has its own numeric id, so a late entry can be checked by value.
        body += "<status><id>" + std::to_string(i) + "</id><content>Walked 5 km around the lake today</content></status>";
    }
    return body + "</rsp>";
}

class ZVXMLParserTest : public testing::Test {
protected:
    // Runs posted tasks until `done` holds; the parse thread posts when it likes.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            loop.runPending();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Parses body with a fresh parser cut at cut. Returns the first delivered list, or an empty
    // list after a timeout.
    ParsedList parseOnce(const std::string& cut, const std::string& body) {
        ZVXMLParser parser;
        Recorder recorder;
        parser.setParserDelegate(&recorder);
        parser.setParseBeginString(cut);
        parser.parse(body);
        EXPECT_TRUE(runUntil([&] { return !recorder.results.empty(); }));
        return recorder.results.empty() ? ParsedList{} : recorder.results.front();
    }

    ManualRunLoop loop{zv::platform::Date{}};
    ScopedMainRunLoop scoped{loop};
};

struct Case {
    const char* name;
    std::string cut;
    std::string body;
    ParsedList expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The cases reuse the fixture's loop and parseOnce.
class ZVXMLParserCases : public ZVXMLParserTest, public testing::WithParamInterface<Case> {};

TEST_P(ZVXMLParserCases, Delivers) { EXPECT_EQ(parseOnce(GetParam().cut, GetParam().body), GetParam().expected); }

// An item starts where an element of the cut name opens and runs until the next one opens or the
// document ends. Keys closing after the last item fold into it, and anything before the first item
// is dropped. Each closed element becomes a flat key holding the text after its last child, with
// later values overwriting. The root's attributes, when present, make one more entry. On an error,
// items already ended are kept, the open one is dropped and no attribute entry is added.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ZVXMLParserCases,
    testing::Values(
        Case{"CutAtStatus", "status", kTwoStatuses,
             {{{"id", "1"}, {"status", ""}}, {{"id", "2"}, {"status", ""}, {"rsp", ""}}, {{"stat", "ok"}}}},
        Case{"CutAtRsp", "rsp", kTwoStatuses, {{{"id", "2"}, {"status", ""}, {"rsp", ""}}, {{"stat", "ok"}}}},
        Case{"NoItemKeepsRspAttributes", "comment", kTwoStatuses, {{{"stat", "ok"}}}},
        Case{"NoItemNoAttributes", "comment", "<rsp><status><id>1</id></status></rsp>", {}},
        Case{"TruncatedInSecondItem", "status", kTwoStatuses.substr(0, kTwoStatuses.find("<id>2") + 5),
             {{{"id", "1"}, {"status", ""}}}},
        Case{"Empty", "status", "", {}},
        Case{"NotXml", "status", "Service Unavailable", {}},
        Case{"NotUtf8", "status", "<rsp stat=\"ok\"><status><id>1</id></status><status><id>\xFF\xFE</id></status></rsp>",
             {{{"id", "1"}, {"status", ""}}}},
        Case{"ContentAfterRootIsAnError", "status", kTwoStatuses + "<rsp/>", {{{"id", "1"}, {"status", ""}}}},
        // Document types may declare entities; expanding them would let a body grow without
        // bound or read local files, so a reference to one is an error like any other.
        Case{"DeclaredEntitiesAreNotExpanded", "status",
             R"(<!DOCTYPE rsp [<!ENTITY e "x"><!ENTITY f SYSTEM "file:///etc/hostname">]>)"
             R"(<rsp stat="ok"><status><id>1</id></status><status><id>&e;&f;</id></status></rsp>)",
             {{{"id", "1"}, {"status", ""}}}},
        Case{"ErrorEnvelope", "status", R"(<rsp stat="fail"><err code="98" detail="a &amp; b &#38; &lt;c&gt;"/></rsp>)",
             {{{"stat", "fail"}}}},
        Case{"AttributeReferencesDecoded", "status", R"(<rsp stat="ok" detail="a &amp; b &#38; &lt;c&gt; &#x4F60;"/>)",
             {{{"stat", "ok"}, {"detail", "a & b & <c> \xE4\xBD\xA0"}}}},
        Case{"ItemsAreFlatAndLastValueWins", "status",
             R"(<rsp stat="ok"><total>7</total><status><id>1</id><user><id>9</id><nick_name>Lin</nick_name></user>)"
             R"(<content>a &amp; b <![CDATA[<b>bold</b>]]></content></status><footer>x</footer></rsp>)",
             {{{"id", "9"}, {"nick_name", "Lin"}, {"user", ""}, {"content", "a & b <b>bold</b>"}, {"status", ""},
               {"footer", "x"}, {"rsp", ""}},
              {{"stat", "ok"}}}},
        Case{"ItemValueIsTextAfterLastChild", "status", "<rsp>\n <status>\n  <id>1</id>\n </status>\n</rsp>",
             {{{"id", "1"}, {"status", "\n "}, {"rsp", "\n"}}}},
        Case{"NestedItemClosesOuter", "status", "<rsp><status><id>1</id><status><id>2</id></status></status></rsp>",
             {{{"id", "1"}}, {{"id", "2"}, {"status", ""}, {"rsp", ""}}}},
        Case{"VersionFileHasNoRsp", "version_check",
             "<version_check><version>1.2</version><url>http://x/?a=1&amp;b=2</url></version_check>",
             {{{"version", "1.2"}, {"url", "http://x/?a=1&b=2"}, {"version_check", ""}}}}));

// About 125000 items of some 100 bytes pass 10 MB. The list holds one entry per item plus the
// attribute entry, 125001, and the last item's id is 124999.
TEST_F(ZVXMLParserTest, LargeBodyDeliversEveryItem) {
    const std::string body = statusList(125'000);
    ASSERT_GT(body.size(), 10'000'000u);
    const ParsedList list = parseOnce("status", body);
    ASSERT_EQ(list.size(), 125'001u);
    EXPECT_EQ(list[124'999].at("id"), "124999");
    EXPECT_EQ(list.back(), (ParsedItem{{"stat", "ok"}}));
}

TEST_F(ZVXMLParserTest, ReusedParserDeliversEachParseAlone) {
    ZVXMLParser parser;
    Recorder recorder;
    parser.setParserDelegate(&recorder);
    parser.setParseBeginString("status");
    parser.parse(kTwoStatuses);
    ASSERT_TRUE(runUntil([&] { return recorder.results.size() == 1; }));
    // Changing the cut between parses affects only the next list: three entries cut at status,
    // then two cut at rsp.
    parser.setParseBeginString("rsp");
    parser.parse(kTwoStatuses);
    ASSERT_TRUE(runUntil([&] { return recorder.results.size() == 2; }));
    EXPECT_EQ(recorder.results[0].size(), 3u);
    EXPECT_EQ(recorder.results[1].size(), 2u);
}

TEST_F(ZVXMLParserTest, NewParseAbandonsTheRunningOne) {
    ZVXMLParser parser;
    Recorder recorder;
    parser.setParserDelegate(&recorder);
    parser.setParseBeginString("status");
    parser.parse(statusList(125'000));
    // The second parse starts while the large one is still running, so only the small body's
    // three-entry list may arrive.
    parser.parse(kTwoStatuses);
    ASSERT_TRUE(runUntil([&] { return !recorder.results.empty(); }));
    parser.cancelParse();  // joins: whatever the first parse might still post is queued now
    // Anything the abandoned parse queued runs now and must not reach the delegate.
    loop.runPending();
    ASSERT_EQ(recorder.results.size(), 1u);
    EXPECT_EQ(recorder.results[0].size(), 3u);
}

TEST_F(ZVXMLParserTest, CancelledOrDestroyedParserNeverDelivers) {
    Recorder recorder;
    {
        ZVXMLParser parser;
        parser.setParserDelegate(&recorder);
        parser.parse(kTwoStatuses);
        // Cancelled right after starting, before the loop ever runs.
        parser.cancelParse();
    }
    {
        ZVXMLParser parser;
        parser.setParserDelegate(&recorder);
        parser.setParseBeginString("status");
        parser.parse(statusList(125'000));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // well into the parse
    }
    {
        // Finished and queued, but not yet run when the parser goes.
        auto parser = std::make_unique<ZVXMLParser>();
        parser->setParserDelegate(&recorder);
        parser->parse(kTwoStatuses);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The delivery already queued must go with the parser.
        parser.reset();
    }
    // None of the three parsers' results may reach the delegate when the loop finally runs.
    loop.runPending();
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(ZVXMLParserTest, DelegateMayDestroyOrReuseTheParserInsideTheCallback) {
    auto parser = std::make_unique<ZVXMLParser>();
    Recorder recorder;
    // The first delivery starts a second parse from inside the callback, and the second delivery
    // destroys the parser. Both times the list handed over still holds three entries.
    recorder.onFinish = [&](ParsedList& list) {
        if (recorder.results.size() == 1) {
            parser->parse(kTwoStatuses);  // from inside: the list handed over stays valid
            EXPECT_EQ(list.size(), 3u);
        } else {
            parser.reset();
            EXPECT_EQ(list.size(), 3u);
        }
    };
    parser->setParserDelegate(&recorder);
    parser->setParseBeginString("status");
    parser->parse(kTwoStatuses);
    // The wait ends once the second callback has reset the pointer.
    ASSERT_TRUE(runUntil([&] { return parser == nullptr; }));
    // Exactly two deliveries: the first parse and the one started inside its callback.
    EXPECT_EQ(recorder.results.size(), 2u);
}

}  // namespace

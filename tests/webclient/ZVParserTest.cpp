/*
 * Tests the XML document wrapper and the parser built on it. The document tests cover XPath
 * lookup, children, text values and how read and query errors are reported. The table of cases
 * runs bodies through resultForData: the api type picks a single item or a list, and the XPath
 * picks the nodes whose children become keys. The fixture tests use parserWithData, which parses
 * off the test thread and delivers to a delegate through the main run loop, spun by hand here.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ManualRunLoop.h"
#include "webclient/CXMLDocument.h"
#include "webclient/ZVParser.h"

namespace {

using namespace zv::webclient;
using zv::platform::ManualRunLoop;
using zv::platform::ScopedMainRunLoop;

// A one-character string holding NUL, the value read for an element with no text of its own.
const std::string kNul(1, '\0');

TEST(CXMLDocumentTest, ReadsNodesChildrenNamesAndText) {
    CXMLError error;
    // The first user has four children: the text before b, the b element, the text made from the
    // two references, and the comment. The second user has none.
    const auto document = CXMLDocument::initWithData(
        "<rsp stat=\"ok\">\n  <user>hi <b>x</b> &amp; &#x4F60;<!-- c --></user>\n  <user/>\n</rsp>", 0, &error);
    ASSERT_TRUE(document);
    const auto users = document->nodesForXPath("//user", &error);
    ASSERT_TRUE(users && users->size() == 2);
    // Asking again returns the same node pointer, so each node has a single wrapper.
    EXPECT_EQ(document->nodesForXPath("//user")->front(), users->front());  // one wrapper per node
    CXMLNode& user = *users->front();
    ASSERT_EQ(user.childCount(), 4u);
    EXPECT_EQ(user.childAtIndex(0)->name(), "text");
    EXPECT_EQ(user.childAtIndex(0)->stringValue(), "hi ");
    EXPECT_EQ(user.childAtIndex(1)->name(), "b");
    EXPECT_EQ(user.childAtIndex(3)->name(), "comment");
    EXPECT_EQ(user.childAtIndex(4), nullptr);
    // The user's own text nodes are joined: "hi " plus " & " and the referenced character as
    // UTF-8. The text inside b is skipped.
    EXPECT_EQ(user.stringValue(), "hi  & \xE4\xBD\xA0");  // own text only, not the b's
    // An element without text gives nullopt here, whereas the parser reports NUL for it.
    EXPECT_EQ((*users)[1]->stringValue(), std::nullopt);
    // Only the two user elements count; the newline-and-indent text nodes are dropped.
    EXPECT_EQ(document->rootElement()->childCount(), 2u);  // blank text between elements dropped
    EXPECT_EQ(document->nodesForXPath("//rsp/@stat")->front()->stringValue(), "ok");
    EXPECT_TRUE(document->nodesForXPath("//missing")->empty());
    EXPECT_TRUE(document->nodesForXPath("//namespace::*")->size() <= 1);  // copies are not wrapped
}

TEST(CXMLDocumentTest, FailuresAreReportedInItsDomain) {
    CXMLError readError;
    // Empty data fails and fills the error with the document's own domain and code -1.
    EXPECT_FALSE(CXMLDocument::initWithData("", 0, &readError));
    EXPECT_EQ(readError.domain, "CXMLErrorDomain");
    EXPECT_EQ(readError.code, -1);
    // Recovery makes a document of nearly anything else; nothing in it matches.
    for (const std::string& body : {std::string("Service Unavailable"), std::string("\xFF\xFE\x00", 3)}) {
        const auto junk = CXMLDocument::initWithData(body, 0);
        // Recovery can also fail outright, so a body is checked only when a document was made.
        if (junk) {
            EXPECT_TRUE(junk->nodesForXPath("//*")->empty());
        }
    }
    const auto document = CXMLDocument::initWithData("<rsp/>", 0);
    // A malformed expression and one that yields a number rather than a node set both give nullopt
    // with code -1.
    for (const char* expression : {"//[", "count(//rsp)"}) {
        CXMLError error;
        EXPECT_EQ(document->nodesForXPath(expression, &error), std::nullopt) << expression;
        EXPECT_EQ(error.code, -1);
    }
}

// One row of the table. The api type decides single item or list, the XPath picks the nodes, and
// expected is the whole variant result.
struct Case {
    const char* name;
    int apiType;
    std::string xPath;
    std::string body;
    ZVParserResult expected;
};

// Lets gtest name a failing case instead of printing its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ZVParserCases : public testing::TestWithParam<Case> {};

TEST_P(ZVParserCases, Reads) {
    EXPECT_EQ(ZVParser::resultForData(GetParam().body, GetParam().apiType, GetParam().xPath), GetParam().expected);
}

// Two users, the second without b; used to show values carried forward.
const std::string kTwoUsers = "<rsp stat=\"ok\"><user><a>1</a><b>2</b></user><user><a>3</a></user></rsp>";

// In single mode the last node's children overwrite earlier ones, so the first user's b survives
// beside a=3. In list mode each node gives an entry that starts from the previous one, so the
// second entry keeps b=2. Types 1 and 20 act single; 21, 28 and 35 act as lists. Text-free
// elements read as NUL, blank text makes no child, and non-XML or a bad XPath gives an empty
// result of the mode. A cut body repeats the first user for the empty second one, and declared
// entities add nothing.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ZVParserCases,
    testing::Values(
        Case{"SingleModeLastNodeWins", 1, "//user", kTwoUsers, ParsedItem{{"a", "3"}, {"b", "2"}}},
        Case{"Code20IsSingle", 20, "//user", kTwoUsers, ParsedItem{{"a", "3"}, {"b", "2"}}},
        Case{"ListModeCarriesEarlierValues", 28, "//user", kTwoUsers,
             ParsedList{{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "2"}}}},
        Case{"Code21IsList", 21, "//user", kTwoUsers, ParsedList{{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "2"}}}},
        Case{"Code35IsList", 35, "//user", kTwoUsers, ParsedList{{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "2"}}}},
        Case{"NoTextIsNul", 1, "rsp", "<rsp><id/><name></name><user><id>1</id></user><nick>x</nick></rsp>",
             ParsedItem{{"id", kNul}, {"name", kNul}, {"user", kNul}, {"nick", "x"}}},
        Case{"BlankTextIsNoChild", 1, "//user", "<rsp>\n <user>\n  <id> 1 </id>\n </user>\n</rsp>",
             ParsedItem{{"id", " 1 "}}},
        Case{"MixedTextIsAChild", 1, "//user", "<user>hello<id>1</id></user>", ParsedItem{{"text", "hello"}, {"id", "1"}}},
        Case{"ReferencesDecoded", 1, "rsp", "<rsp><bio>a &amp; b &#x4F60;</bio></rsp>", ParsedItem{{"bio", "a & b \xE4\xBD\xA0"}}},
        Case{"ErrorEnvelope", 1, "rsp", "<rsp stat=\"fail\"><err code=\"98\" detail=\"x\"/></rsp>", ParsedItem{{"err", kNul}}},
        Case{"NotXmlSingle", 1, "rsp", "Service Unavailable", ParsedItem{}},
        Case{"NotXmlList", 28, "rsp", "<html><body>502</body></html>", ParsedList{}},
        Case{"BadXPath", 28, "//[", kTwoUsers, ParsedList{}},
        Case{"TruncatedKeepsWhatWasRead", 28, "//user", kTwoUsers.substr(0, kTwoUsers.find("<a>3")),
             ParsedList{{{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "2"}}}},
        // A document's own entities are never expanded: a thousandfold nesting costs nothing.
        Case{"DeclaredEntitiesAreNotExpanded", 1, "rsp",
             "<!DOCTYPE rsp [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
             "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f SYSTEM \"file:///etc/hostname\">]>"
             "<rsp><x>1&e;&e;&e;&e;&e;&e;&e;&e;&f;2</x></rsp>",
             ParsedItem{{"x", "12"}}}));

// Keeps each delivered result and the thread it arrived on; onFinish lets a test act inside the
// callback.
struct Recorder : ZVParserDelegate {
    std::vector<ZVParserResult> results;
    std::vector<std::thread::id> threads;
    std::function<void()> onFinish;
    void parseDidFinish(ZVParserResult& result) override {
        results.push_back(result);
        threads.push_back(std::this_thread::get_id());
        if (onFinish) onFinish();
    }
};

class ZVParserTest : public testing::Test {
protected:
    // Runs tasks posted to the main loop until done holds, sleeping 1 ms between rounds, and gives
    // up after 60 seconds of real time.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            loop.runPending();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The loop starts at a default date. It is installed as the main run loop for the fixture's
    // lifetime, so it must be declared before scoped.
    ManualRunLoop loop{zv::platform::Date{}};
    ScopedMainRunLoop scoped{loop};
    Recorder recorder;
};

// Empty data makes no parser at all, so no delivery is ever due.
TEST_F(ZVParserTest, NothingForEmptyData) { EXPECT_EQ(ZVParser::parserWithData("", &recorder, 28, "rsp"), nullptr); }

TEST_F(ZVParserTest, DeliversOnTheMainLoopEvenWhenCancelled) {
    auto parser = ZVParser::parserWithData(kTwoUsers, &recorder, 28, "//user");
    ASSERT_TRUE(parser);
    // Cancelling only marks the parser. The list still arrives, on the test's own thread by way of
    // the loop.
    parser->cancelRequest();
    EXPECT_TRUE(parser->isCancelled());
    ASSERT_TRUE(runUntil([&] { return !recorder.results.empty(); }));
    EXPECT_EQ(recorder.threads.front(), std::this_thread::get_id());
    EXPECT_EQ(std::get<ParsedList>(recorder.results.front()).size(), 2u);
}

TEST_F(ZVParserTest, DestroyedParserNeverDelivers) {
    std::string large = "<rsp stat=\"ok\">";
    for (int i = 0; i < 100'000; ++i) large += "<user><id>" + std::to_string(i) + "</id><name>walker</name></user>";
    large += "</rsp>";
    // The temporary is destroyed while its 100000-user body is still being parsed.
    ZVParser::parserWithData(large, &recorder, 28, "//user").reset();  // mid-parse
    {
        auto parser = ZVParser::parserWithData(kTwoUsers, &recorder, 1, "rsp");
        // The small body has time to finish and post, and then its parser leaves scope before the
        // loop runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // finished and queued
    }
    // Running the loop now must deliver neither result.
    loop.runPending();
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(ZVParserTest, DelegateMayDestroyTheParserInsideTheCallback) {
    auto parser = ZVParser::parserWithData(kTwoUsers, &recorder, 1, "//user");
    // Resetting from inside the callback destroys the parser during its own delivery; the wait
    // ends when the pointer is null.
    recorder.onFinish = [&] { parser.reset(); };
    ASSERT_TRUE(runUntil([&] { return parser == nullptr; }));
    // Type 1 gives one item: the last user's a with the first user's b.
    EXPECT_EQ(std::get<ParsedItem>(recorder.results.front()), (ParsedItem{{"a", "3"}, {"b", "2"}}));
}

}  // namespace

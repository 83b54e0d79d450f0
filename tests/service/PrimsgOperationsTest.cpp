/*
 * Tests the private-message operations (add, inbox, outbox, del) against the running service. Each
 * helper sends the member's credentials merged with the call's parameters and reads a box as its
 * list of message ids. The tests cover what each box shows, reply counting, refused sends,
 * repeated session stamps, deletion that hides only the caller's copy, and paging by twenty. In
 * every case the boxes are expected to list messages newest first.
 */
#include <regex>

#include "SocialFixture.h"

namespace {

using zv::service::testing::AnswerDoc;
using zv::service::testing::SocialTest;

class PrimsgTest : public SocialTest {
protected:
    // An empty stamp is still sent as a parameter; the stamp test expects such sends never to be
    // taken as repeats of one another.
    AnswerDoc send(const Member& from, const Member& to, const std::string& text, const std::string& stamp = "") {
        const Params params{{"to_user_name", to.userName}, {"private_mess", text}, {"session_stamp", stamp}};
        return get("zelvan.primsg.add", with(from.credentials, params));
    }
    // Throws instead of using ASSERT, which only works in functions returning void, so a failed
    // setup send ends the test; returns the new message's id.
    std::string sent(const Member& from, const Member& to, const std::string& text) {
        const AnswerDoc answer = send(from, to, text);
        if (!answer.ok()) throw std::runtime_error("message not sent: " + answer.body());
        return answer.text("/rsp/id");
    }
    // which is spliced into the method name ("inbox" or "outbox"); params such as page are merged
    // with the owner's credentials.
    std::vector<std::string> box(const char* which, const Member& owner, const Params& params = {}) {
        return column(get(std::string("zelvan.primsg.") + which, with(owner.credentials, params)), "msg", "id");
    }
    // ids is a comma-separated list, sent as check_ids.
    AnswerDoc remove(const Member& caller, const std::string& ids) {
        return get("zelvan.primsg.del", with(caller.credentials, {{"check_ids", ids}}));
    }
};

TEST_F(PrimsgTest, BothBoxesShowTheOtherParty) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "小红");
    // The < and & check how the message text is escaped in the answer.
    const std::string id = sent(lin, mei, "明天一起跑步？ <3 & more");
    const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

    const AnswerDoc inbox = get("zelvan.primsg.inbox", with(mei.credentials, {{"page", "1"}}));
    ASSERT_EQ(inbox.count("/rsp/msg"), 1) << inbox.body();
    EXPECT_EQ(inbox.text("/rsp/msg/id"), id);
    EXPECT_EQ(inbox.text("/rsp/msg/username"), lin.userName);
    EXPECT_EQ(inbox.text("/rsp/msg/nickname"), "Lin");
    EXPECT_EQ(inbox.text("/rsp/msg/icon").rfind("http://", 0), 0u);
    EXPECT_EQ(inbox.text("/rsp/msg/postby"), lin.id);
    EXPECT_TRUE(std::regex_match(inbox.text("/rsp/msg/pubtime"), time));
    // text() returns the parsed value, so seeing "&lt;" and "&amp;" here means the answer body
    // carries them escaped once more than plain XML text would need.
    EXPECT_EQ(inbox.text("/rsp/msg/text"), "明天一起跑步？ &lt;3 &amp; more");
    EXPECT_NE(inbox.text("/rsp/msg/url").find("/member/" + lin.id), std::string::npos);
    EXPECT_EQ(inbox.text("/rsp/msg/replay_count"), "0");

    const AnswerDoc outbox = get("zelvan.primsg.outbox", lin.credentials);
    EXPECT_EQ(outbox.text("/rsp/msg/id"), id);
    EXPECT_EQ(outbox.text("/rsp/msg/username"), mei.userName);
    EXPECT_EQ(outbox.text("/rsp/msg/nickname"), "小红");
    // postby stays the sender's id in the outbox too, while username and nickname there name the
    // recipient.
    EXPECT_EQ(outbox.text("/rsp/msg/postby"), lin.id);
    // Each box belongs to one side of the message: Lin has nothing in his inbox and Mei nothing in
    // her outbox.
    EXPECT_EQ(box("inbox", lin).size(), 0u);
    EXPECT_EQ(box("outbox", mei).size(), 0u);
}

// Mei's inbox, newest first, holds third, elsewhere and first. The "first" message has two later
// messages in the Lin–Mei conversation, "reply" and "third", so its count is 2. Tao's message is
// in another conversation and adds to no count.
TEST_F(PrimsgTest, ReplayCountCountsLaterMessagesOfTheSameConversation) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const Member tao = member("tao@example.com", "Tao");
    sent(lin, mei, "first");
    sent(mei, lin, "reply");
    sent(tao, mei, "elsewhere");
    sent(lin, mei, "third");
    const AnswerDoc inbox = get("zelvan.primsg.inbox", mei.credentials);
    EXPECT_EQ(column(inbox, "msg", "text"), (std::vector<std::string>{"third", "elsewhere", "first"}));
    EXPECT_EQ(column(inbox, "msg", "replay_count"), (std::vector<std::string>{"0", "0", "2"}));
}

// Expected codes: 3 for sending to oneself; 4 for a recipient that is not an exact user name, even
// if it is a nickname or an email; 1 for a 141-character text or a missing parameter.
TEST_F(PrimsgTest, RefusedSendsStoreNothing) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const struct {
        Params params;
        int code;
    } cases[] = {
        {{{"to_user_name", lin.userName}, {"private_mess", "me"}}, 3},
        {{{"to_user_name", "zv999"}, {"private_mess", "hi"}}, 4},
        {{{"to_user_name", "Mei"}, {"private_mess", "hi"}}, 4},
        {{{"to_user_name", "mei@example.com"}, {"private_mess", "hi"}}, 4},
        {{{"to_user_name", mei.userName}, {"private_mess", std::string(141, 'a')}}, 1},
        {{{"to_user_name", mei.userName}}, 1},
        {{{"private_mess", "hi"}}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get("zelvan.primsg.add", with(lin.credentials, c.params)).errorCode(), c.code);
    }
    // Nothing from any refused case reaches either box.
    EXPECT_EQ(box("outbox", lin).size(), 0u);
    EXPECT_EQ(box("inbox", mei).size(), 0u);
}

// Both sends carry stamp s-1 from the same sender, so the second must return the first's id and
// leave a single message in Mei's inbox.
TEST_F(PrimsgTest, ARepeatedStampStoresNothingNewAndAnswersTheFirstMessage) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const AnswerDoc first = send(lin, mei, "hello", "s-1");
    const AnswerDoc repeated = send(lin, mei, "hello", "s-1");
    ASSERT_TRUE(repeated.ok()) << repeated.body();
    EXPECT_EQ(repeated.text("/rsp/id"), first.text("/rsp/id"));
    EXPECT_EQ(box("inbox", mei), std::vector<std::string>{first.text("/rsp/id")});

    // Stamps are the sender's own, and sends without one are never taken for repeats.
    const AnswerDoc sameStampOtherSender = send(mei, lin, "hello back", "s-1");
    send(lin, mei, "again", "s-2");
    send(lin, mei, "no stamp");
    send(lin, mei, "no stamp");
    // Mei's reuse of s-1 is a new message. Mei's inbox ends with four: hello, again and both
    // unstamped sends; Lin's holds only "hello back".
    EXPECT_NE(sameStampOtherSender.text("/rsp/id"), first.text("/rsp/id"));
    EXPECT_EQ(box("inbox", lin).size(), 1u);
    EXPECT_EQ(box("inbox", mei).size(), 4u);
}

// Tao's message belongs to neither side of Lin's conversation, so it is refused with 3 even beside
// one of Lin's own. An unknown id gives 4, and a non-numeric or empty id gives 1. The box checks
// after the loop show that no refused call deleted any of its valid ids.
TEST_F(PrimsgTest, DeletingChecksEveryIdFirstAndHidesOnlyTheCallersCopy) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    const Member tao = member("tao@example.com", "Tao");
    const std::string linToMei = sent(lin, mei, "one");
    const std::string meiToLin = sent(mei, lin, "two");
    const std::string taoToMei = sent(tao, mei, "not Lin's");

    const std::pair<std::string, int> refused[] = {
        {taoToMei, 3},
        {linToMei + "," + taoToMei, 3},
        {linToMei + ",999", 4},
        {linToMei + ",x", 1},
        {linToMei + ",", 1},
        {"", 1},
    };
    for (const auto& [ids, code] : refused) EXPECT_EQ(remove(lin, ids).errorCode(), code) << ids;
    EXPECT_EQ(box("outbox", lin), std::vector<std::string>{linToMei});
    EXPECT_EQ(box("inbox", lin), std::vector<std::string>{meiToLin});
    EXPECT_EQ(box("inbox", mei), (std::vector<std::string>{taoToMei, linToMei}));

    // Lin hides his sent and received copies, but Mei's inbox and outbox still hold hers.
    ASSERT_TRUE(remove(lin, linToMei + "," + meiToLin).ok());
    EXPECT_EQ(box("outbox", lin).size(), 0u);
    EXPECT_EQ(box("inbox", lin).size(), 0u);
    EXPECT_EQ(box("inbox", mei), (std::vector<std::string>{taoToMei, linToMei}));
    EXPECT_EQ(box("outbox", mei), std::vector<std::string>{meiToLin});
    // Deleting an already hidden copy again is still accepted.
    EXPECT_TRUE(remove(lin, linToMei).ok());
}

TEST_F(PrimsgTest, BoxesArePagedByTwenty) {
    const Member lin = member("lin@example.com", "Lin");
    const Member mei = member("mei@example.com", "Mei");
    std::vector<std::string> newestFirst;
    // Inserting each new id at the front keeps the list newest first, matching the boxes' order.
    for (int i = 0; i < 41; ++i) newestFirst.insert(newestFirst.begin(), sent(lin, mei, std::to_string(i)));
    const struct {
        const char* page;
        std::size_t from, to;
    } cases[] = {{"1", 0, 20}, {"2", 20, 40}, {"3", 40, 41}, {"4", 41, 41}, {"0", 0, 20}, {"", 0, 20}};
    for (const auto& c : cases) {
        const std::vector<std::string> expected(newestFirst.begin() + c.from, newestFirst.begin() + c.to);
        EXPECT_EQ(box("inbox", mei, {{"page", c.page}}), expected) << c.page;
        EXPECT_EQ(box("outbox", lin, {{"page", c.page}}), expected) << c.page;
    }
}

}  // namespace

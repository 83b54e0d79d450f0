/*
 * Tests the message manager in two ways. The static mappings turn parsed items into messages,
 * comments and private messages and read the service's date text. End-to-end runs use the
 * fixture's service: each call is started, the run loop is spun until the recording delegate
 * counts a new call, and the result is taken out of the result variant by the type expected. Two
 * tests put in a recording transport so they can answer with a chosen body, which shows how
 * cut-short documents and non-service bytes are reported. The accounts returned by signIn are
 * checked directly to see what each pull stores.
 */
#include <gtest/gtest.h>

#include "platform/LocalTime.h"
#include "webclient/RecordingTransport.h"
#include "webclient/WebClientFixture.h"
#include "webclient/ZVMessageManager.h"

namespace zv::webclient {
namespace {

using testing::RecordingZelvanDelegate;
using Messages = std::vector<data::ZVMessage>;
using Comments = std::vector<data::ZVComment>;
using Primsgs = std::vector<data::ZVPriMsg>;

TEST(MessageMapping, ConvertsItemsAndDates) {
    // The item holds only id and comments_count. The second argument comes back as msg_to_self and
    // the count text becomes a number. Keys absent from the item leave content unset and the read
    // flag at 0.
    const data::ZVMessage m = ZVMessageManager::messageFromItem({{"id", "5"}, {"comments_count", "3"}}, true);
    EXPECT_EQ(m.msg_id, "5");
    EXPECT_EQ(m.msg_comments_count, 3);
    EXPECT_EQ(m.msg_content, std::nullopt);
    EXPECT_TRUE(m.msg_to_self);
    EXPECT_EQ(m.msg_isread, 0);
    // A comment item's id lands in user_id.
    EXPECT_EQ(ZVMessageManager::commentFromItem({{"id", "77"}}).user_id, "77");
    EXPECT_EQ(ZVMessageManager::primsgFromItem({{"id", "1"}}).icon, std::nullopt);

    // 07:05 is 7*60+5 = 425 minutes past the day's midnight, so the parsed date is that day plus
    // 425 minutes. The date-only form and a day that does not exist in its month both give
    // nullopt, not a rolled-over date.
    EXPECT_EQ(ZVMessageManager::NSStringDateToNSDate("2026-03-01 07:05"),
              platform::Date(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1)) + std::chrono::minutes(425));
    EXPECT_EQ(ZVMessageManager::NSStringDateToNSDate("2026-03-01"), std::nullopt);
    EXPECT_EQ(ZVMessageManager::NSStringDateToNSDate("2026-02-30 07:05"), std::nullopt);
}

class MessageManagerTest : public testing::WebClientTest {
protected:
    void SetUp() override { manager.setDelegate(&delegate); }
    // Records the call count before starting, then spins the loop until the delegate has been
    // called at least once more. It expects no failure and returns the newest finished result.
    template <class Start>
    const ZelvanResult& run(Start start) {
        const std::size_t before = delegate.calls();
        start(manager);
        EXPECT_TRUE(loop.runUntil([&] { return delegate.calls() > before; }));
        EXPECT_EQ(delegate.failed.size(), 0u);
        return delegate.finished.back();
    }
    ZVMessageManager manager;
    RecordingZelvanDelegate delegate;
};

TEST_F(MessageManagerTest, StatusesMentionsCommentsAndPrivateMessagesEndToEnd) {
    // The trailing notes give the usernames that later calls address: zv1 for the first member and
    // zv2 for the second.
    registerMember("lin@example.com", "secret1", "Lin");  // zv1
    registerMember("mei@example.com", "secret2", "Mei");  // zv2
    // Signed in as the second member, who posts a status mentioning the first and sends the first
    // a private message.
    data::ZVAccount& mei = signIn("mei@example.com", "secret2");
    // Posting answers with the raw parsed list, not with messages.
    const auto posted = std::get<ParsedList>(run([](auto& m) { m.newMessage("Morning walk with @Lin"); }));
    ASSERT_FALSE(posted.empty());
    run([](auto& m) { m.addPrimsg("hello Lin", "zv1", "1"); });
    const Messages mine = std::get<Messages>(run([](auto& m) { m.pullAllMessages(1); }));
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].msg_content, "Morning walk with @Lin");
    // The member's own status is not flagged as addressed to them, unlike the mention read below.
    EXPECT_FALSE(mine[0].msg_to_self);
    EXPECT_EQ(mei.messages().size(), 1u) << "own statuses are kept in the account";
    const std::string statusId = *mine[0].msg_id;

    // The first member's profile id is set to 1 by hand before mentions are read.
    data::ZVAccount& lin = signIn("lin@example.com", "secret1");
    lin.profile().id = "1";
    const Messages mentions = std::get<Messages>(run([](auto& m) { m.pullAllAToMe(1); }));
    ASSERT_EQ(mentions.size(), 1u);
    EXPECT_TRUE(mentions[0].msg_to_self);
    // Statuses by user id 2 return the single status posted above.
    EXPECT_EQ(std::get<Messages>(run([](auto& m) { m.pullAllMessagesForUser("2", 1); })).size(), 1u);
    EXPECT_EQ(std::get<Messages>(run([&](auto& m) { m.fetchOneMessage(statusId); })).size(), 1u);

    // Adding a comment reports the list the manager already had.
    const Messages before = std::get<Messages>(run([&](auto& m) { m.addCommentToMessage(statusId, "Nice & early"); }));
    // One entry: the status fetched just before, not a comment.
    EXPECT_EQ(before.size(), 1u);
    const Comments comments = std::get<Comments>(run([&](auto& m) { m.pullAllCommentByEntryId(statusId, 1); }));
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].entry_id, statusId);

    const Primsgs inbox = std::get<Primsgs>(run([](auto& m) { m.pullAllPrimsgToMe(1); }));
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0].text, "hello Lin");
    EXPECT_EQ(lin.primsgs().size(), 1u);
    // The document parser's list: one dictionary for the envelope, its children by name.
    const auto fromMe = std::get<ParsedList>(run([](auto& m) { m.pullAllCommentFromMe(); }));
    ASSERT_EQ(fromMe.size(), 1u);
    // The envelope dictionary holds the comment child under its element name.
    EXPECT_EQ(fromMe[0].count("comment"), 1u);

    signIn("mei@example.com", "secret2");
    // The second member reads the comment on her status; its ampersand arrives still written as an
    // entity.
    const Comments toMei = std::get<Comments>(run([](auto& m) { m.pullAllCommenToMe(1); }));
    ASSERT_EQ(toMei.size(), 1u);
    EXPECT_EQ(toMei[0].content, "Nice &amp; early");
    // After the delete, page one of her own statuses is empty.
    run([&](auto& m) { m.destoryMessage(statusId); });
    EXPECT_TRUE(std::get<Messages>(run([](auto& m) { m.pullAllMessages(1); })).empty());
    // No request in the whole run raised an alert.
    EXPECT_TRUE(alerts.shown.empty());
}

// Page one of own statuses replaces only the own statuses kept in the account; a mention pulled
// earlier stays stored.
TEST_F(MessageManagerTest, PageOneReplacesTheStoredListOfItsKindOnly) {
    registerMember("lin@example.com", "secret1", "Lin");  // zv1
    registerMember("mei@example.com", "secret2", "Mei");  // zv2
    signIn("lin@example.com", "secret1");
    run([](auto& m) { m.newMessage("Hello @Mei"); });
    data::ZVAccount& mei = signIn("mei@example.com", "secret2");
    mei.profile().id = "2";
    run([](auto& m) { m.newMessage("first"); });
    run([](auto& m) { m.newMessage("second"); });
    // The mention is pulled first, so the account then holds it plus the two own statuses, three
    // in all.
    ASSERT_EQ(std::get<Messages>(run([](auto& m) { m.pullAllAToMe(1); })).size(), 1u);
    const Messages mine = std::get<Messages>(run([](auto& m) { m.pullAllMessages(1); }));
    ASSERT_EQ(mine.size(), 2u);
    ASSERT_EQ(mei.messages().size(), 3u);

    // After one own status is deleted, page one carries one status. Storing that page drops the
    // deleted one and keeps the mention, two in all.
    run([&](auto& m) { m.destoryMessage(*mine[0].msg_id); });
    ASSERT_EQ(std::get<Messages>(run([](auto& m) { m.pullAllMessages(1); })).size(), 1u);
    EXPECT_EQ(mei.messages().size(), 2u) << "the deleted status left the store";
    EXPECT_EQ(mei.myMessages().size(), 1u) << "the mention stayed";
    // A later page adds to what is stored.
    EXPECT_TRUE(std::get<Messages>(run([](auto& m) { m.pullAllMessages(2); })).empty());
    EXPECT_EQ(mei.messages().size(), 2u);
}

TEST_F(MessageManagerTest, AnAnswerWithoutOkIsAFailureWithNoErrorAndKeepsTheResult) {
    registerMember("lin@example.com", "secret1", "Lin");
    signIn("lin@example.com", "wrong");
    // The call is made without run, because run expects no failure.
    manager.pullAllMessages(1);
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    ASSERT_EQ(delegate.failed.size(), 1u);
    // A wrong password draws an answer without ok. The delegate then sees exactly one failure
    // carrying no error, isSucced is false and result holds monostate.
    EXPECT_EQ(delegate.failed[0], std::nullopt);
    EXPECT_FALSE(manager.isSucced());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(manager.result()));
}

TEST_F(MessageManagerTest, ABadlyParsedListShowsTheAlertAndAnEmptyList) {
    // Requests stay pending on the recording transport until the test answers them.
    testing::RecordingTransport transport;
    platform::ScopedHttpTransport scoped(transport);
    ZVMessageManager local;
    local.setDelegate(&delegate);
    local.pullAllPrimsgToMe(1);
    // Passes the transport's test, but the document is cut short.
    transport.requests.back()->answer("<rsp stat=\"ok\"><msg><id>1</id></msg><msg><id>2");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    // The badly parsed private-message list is reported as an empty list of messages, along with
    // one alert.
    EXPECT_TRUE(delegate.last<Messages>().empty());
    EXPECT_EQ(alerts.shown.size(), 1u);
}

// A retry after a lost answer repeats the stamp of the first attempt; the service keeps one.
TEST_F(MessageManagerTest, ARepeatWithTheSameStampStoresOneStatusAndOneComment) {
    registerMember("lin@example.com", "secret1", "Lin");
    signIn("lin@example.com", "secret1");
    // Both attempts send stamp-a and store one status; stamp-b stores a second, giving two.
    for (int attempt = 0; attempt < 2; ++attempt) run([](auto& m) { m.newMessage("Walked to work", "stamp-a"); });
    run([](auto& m) { m.newMessage("Walked to work", "stamp-b"); });
    const Messages mine = std::get<Messages>(run([](auto& m) { m.pullAllMessages(1); }));
    ASSERT_EQ(mine.size(), 2u) << "one per stamp";

    const std::string statusId = *mine[0].msg_id;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The same stamp on both comment attempts leaves one comment on the status.
        run([&](auto& m) { m.addCommentToMessage(statusId, "Well done", "stamp-c"); });
    }
    EXPECT_EQ(std::get<Comments>(run([&](auto& m) { m.pullAllCommentByEntryId(statusId, 1); })).size(), 1u);
}

// Picture bytes carry no "ok" of the service, so they must not be taken for a refused answer.
TEST_F(MessageManagerTest, PictureBytesAreReportedAsTheyCame) {
    testing::RecordingTransport transport;
    platform::ScopedHttpTransport scoped(transport);
    ZVMessageManager local;
    local.setDelegate(&delegate);
    // The request goes through the manager's adapter directly; the recording transport answers it,
    // so the address is never reached.
    local.adapter().loadImageData("http://127.0.0.1:9/photo.png");
    // The length argument keeps the embedded NUL bytes that a C-string constructor would stop at.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    transport.requests.back()->answer(bytes);
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    ASSERT_EQ(delegate.failed.size(), 0u);
    // The delegate receives the bytes unchanged as a string, with no failure.
    EXPECT_EQ(delegate.last<std::string>(), bytes);
}

}  // namespace
}  // namespace zv::webclient

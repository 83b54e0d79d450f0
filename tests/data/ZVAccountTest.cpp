/*
 * Drives ZVAccount against a real store in a temporary directory. Tests save activity records,
 * profiles, messages, comments, private messages and follows, then open a fresh store and account
 * on the same file to check what a new process would load. Time-dependent tests set the manual
 * loop clock and TZ before the account works out its day and week totals, which it does on
 * fetchProfile or the reset calls. Guest accounts must keep their data out of the tables, and the
 * last test calls every path after the store data was deleted.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "common/ScopedEnv.h"
#include "data/Util.h"
#include "data/ZVAccount.h"
#include "platform/LocalTime.h"

using namespace zv::data;
using zv::platform::composeLocal;
using zv::platform::Date;

namespace {

class ZVAccountTest : public zv::data::testing::StoreTest {
protected:
    // Each test starts with one open store; reopened and the case loops replace it.
    ZVAccountTest() { store = openStore(); }

    // A signed-in account with a stored profile, as after sign-in.
    std::unique_ptr<ZVAccount> signedIn() {
        auto account = std::make_unique<ZVAccount>(*store);
        // setEmail comes before saveProfile so that the stored profile can take the account's
        // password.
        account->setEmail("lin@example.com", "secret");
        ZVProfile profile;
        profile.email = "lin@example.com";
        account->saveProfile(profile);
        return account;
    }
    static ADByMins record(Date when, int steps, int calories = 0, int distance = 0) {
        ADByMins r;
        r.caseDate = when;
        r.aMinsStepsCounts = steps;
        r.aMinsCalorie = calories;
        r.aMinsDistance = distance;
        return r;
    }
    // The state a new process finds: a fresh store instance and account on the same file.
    std::unique_ptr<ZVAccount> reopened() {
        // Replaces the member store and releases the previous instance; the new instance loads
        // from the file.
        store = openStore();
        auto account = std::make_unique<ZVAccount>(*store);
        account->fetchProfile();
        return account;
    }

    // Berlin by default; a test can set another zone on top of it with a local ScopedEnv.
    zv::testing::ScopedEnv zone{"TZ", "Europe/Berlin"};
    std::unique_ptr<ZVDataModel> store;
};

TEST_F(ZVAccountTest, WeekWindowStartsOnMondayAndNeverHoldsToday) {
    struct Case {
        const char* name;
        Date now;
        int weekSteps;
        int daySteps;
    };
    // Records: Sunday 8 May 23:59, Monday 9 May 00:00, Tuesday 10 May, Wednesday 11 May 08:00.
    const Case cases[] = {
        {"Wednesday: Monday and Tuesday", composeLocal(2011, 5, 11, 12, 0), 1 + 10, 100},
        {"Monday: empty week", composeLocal(2011, 5, 9, 12, 0), 0, 1},
        {"Sunday: from the Monday six days before", composeLocal(2011, 5, 15, 12, 0), 1 + 10 + 100, 0},
    };
    // Each case writes the same four records, moves the clock, reopens, and then wipes the store
    // so the next case starts empty.
    for (const Case& c : cases) {
        auto account = signedIn();
        account->saveAdByMins(record(composeLocal(2011, 5, 8, 23, 59), 1000));
        account->saveAdByMins(record(composeLocal(2011, 5, 9, 0, 0), 1));
        account->saveAdByMins(record(composeLocal(2011, 5, 10, 18, 0), 10));
        account->saveAdByMins(record(composeLocal(2011, 5, 11, 8, 0), 100));
        loop.setClock(c.now);
        account = reopened();
        // The Sunday 23:59 record always falls in the previous week, and today's own steps never
        // enter the week total.
        EXPECT_EQ(account->currentWeekStepCount, c.weekSteps) << c.name;
        EXPECT_EQ(account->currentDayStepCount, c.daySteps) << c.name;
        store->deleteData();
        store = openStore();
    }
}

TEST_F(ZVAccountTest, AWeekWithAShortDayStillStartsAtMondayMidnight) {
    // Tehran's clocks went forward at midnight on Monday 22 March 2021: counting 48 hours
    // back from Wednesday would start the week an hour into Sunday.
    zv::testing::ScopedEnv tehran{"TZ", "Asia/Tehran"};
    // Only the Monday record counts toward the week, giving 5; the Sunday 23:30 one must stay
    // outside.
    auto account = signedIn();
    account->saveAdByMins(record(composeLocal(2021, 3, 21, 23, 30), 1000));
    account->saveAdByMins(record(composeLocal(2021, 3, 22, 9, 0), 5));
    loop.setClock(composeLocal(2021, 3, 24, 12, 0));
    account = reopened();
    EXPECT_EQ(account->currentWeekStepCount, 5);
}

TEST_F(ZVAccountTest, DayBoundariesAreClosedAtMidnightAndOpenAfter235959) {
    loop.setClock(composeLocal(2011, 5, 11, 12, 0));
    auto account = signedIn();
    // A record at exactly midnight belongs to the new day with all three of its totals.
    account->saveAdByMins(record(composeLocal(2011, 5, 11, 0, 0, 0, 0), 7, 3, 50));
    account->saveAdByMins(record(composeLocal(2011, 5, 10, 23, 59, 59, 500), 5));
    account->resetCurrentDaySportData();
    account->resetCurrentWeekSportData();
    EXPECT_EQ(account->currentDayStepCount, 7);
    EXPECT_EQ(account->currentDayCalorie, 3);
    EXPECT_EQ(account->currentDayDistance, 50);
    EXPECT_EQ(account->currentWeekStepCount, 5);
    // The record half a second before midnight lies after that day's 23:59:59 end, so the lookup
    // for the 10th misses it; the week total still includes it.
    EXPECT_TRUE(account->adByMinsAtDate(composeLocal(2011, 5, 10, 9, 0)).empty());
}

TEST_F(ZVAccountTest, DaylightSavingDayKeepsItsWholeLocalDay) {
    loop.setClock(composeLocal(2011, 3, 27, 23, 45));  // clocks went forward at 02:00
    auto account = signedIn();
    account->saveAdByMins(record(composeLocal(2011, 3, 27, 0, 30), 1));
    account->saveAdByMins(record(composeLocal(2011, 3, 27, 3, 30), 2));
    account->saveAdByMins(record(composeLocal(2011, 3, 27, 23, 30), 4));
    account->saveAdByMins(record(composeLocal(2011, 3, 26, 23, 30), 8));
    // The spring-forward day lasts 23 hours. The records at 00:30, 03:30 and 23:30 all fall in it,
    // while the 23:30 record of the day before does not.
    const auto today = account->filterCurrentAdmins();
    ASSERT_EQ(today.size(), 3u);
    EXPECT_EQ(today[0].aMinsStepsCounts, 4);  // newest first
    EXPECT_EQ(today[2].aMinsStepsCounts, 1);
    account->resetCurrentDaySportData();
    // 1 + 2 + 4 from the three records of the short day.
    EXPECT_EQ(account->currentDayStepCount, 7);
}

TEST_F(ZVAccountTest, SameCaseDateOverwritesAndRecordsSurviveARestart) {
    loop.setClock(composeLocal(2011, 5, 11, 12, 0));
    auto account = signedIn();
    const Date when = composeLocal(2011, 5, 11, 10, 0, 0, 250);
    account->saveAdByMins(record(when, 30));
    // A second save at the same caseDate replaces the first, so 45 wins. A record one millisecond
    // later is separate, giving 45 + 5 = 50 and two rows.
    account->saveAdByMins(record(when, 45));
    account->saveAdByMins(record(when + std::chrono::milliseconds(1), 5));
    account = reopened();
    EXPECT_EQ(account->currentDayStepCount, 50);
    EXPECT_EQ(account->profile().email, "lin@example.com");
    // The password survives the restart along with the profile.
    EXPECT_EQ(account->password(), "secret");
    EXPECT_EQ(rowsIn("ADByMins"), 2);
    // A new process finds the stored record of that instant again.
    account->saveAdByMins(record(when, 60));
    // The row count stays at two and the day total becomes 60 + 5 = 65.
    EXPECT_EQ(rowsIn("ADByMins"), 2);
    EXPECT_EQ(reopened()->currentDayStepCount, 65);
}

TEST_F(ZVAccountTest, TheRepeatedHourOfTheAutumnChangeAddsRecordsInsteadOfReplacing) {
    // Every ten minutes through the night the clocks go back, in two zones.
    const std::pair<const char*, Date> zones[] = {
        {"Europe/Berlin", Date(std::chrono::seconds(1319932800))},    // 2011-10-30 00:00 UTC
        {"America/New_York", Date(std::chrono::seconds(1320465600))},  // 2011-11-05 04:00 UTC
    };
    for (const auto& [zone, start] : zones) {
        SCOPED_TRACE(zone);
        zv::testing::ScopedEnv tz{"TZ", zone};
        // Each zone starts from a wiped, reopened store.
        store->deleteData();
        store = openStore();
        loop.setClock(start + std::chrono::hours(6));
        auto account = signedIn();
        constexpr int kSlots = 30;  // five hours, one of them twice on the wall clock
        // Thirty slots ten minutes apart from a UTC start, with the clock six hours later. The
        // saved instants are all distinct even where two of them show the same local wall time, so
        // each must add a row.
        for (int i = 0; i < kSlots; ++i) account->saveAdByMins(record(start + i * std::chrono::minutes(10), 1));
        EXPECT_EQ(rowsIn("ADByMins"), kSlots);
        EXPECT_EQ(reopened()->adbymins().size(), static_cast<std::size_t>(kSlots));
    }
}

TEST_F(ZVAccountTest, LastDaysAreSummariesOldestFirst) {
    loop.setClock(composeLocal(2011, 5, 11, 12, 0));
    auto account = signedIn();
    account->saveAdByMins(record(composeLocal(2011, 5, 5, 9, 0), 3, 4, 5));
    // The two records on 5 May sum to 6 steps, 8 calories and a distance of 10 in the first
    // summary, stamped at local noon of that day.
    account->saveAdByMins(record(composeLocal(2011, 5, 5, 10, 0), 3, 4, 5));
    account->saveAdByMins(record(composeLocal(2011, 5, 11, 9, 0), 1));
    // Seven days ending with today, 11 May, start on 5 May. Days without records, such as the 8th
    // at index 3, give zero summaries.
    const auto week = account->filterLastAdminsByDay(7);
    ASSERT_TRUE(week.has_value());
    ASSERT_EQ(week->size(), 7u);
    EXPECT_DOUBLE_EQ(week->front().stepsCounts, 6);
    EXPECT_DOUBLE_EQ(week->front().calorie, 8);
    EXPECT_DOUBLE_EQ(week->front().distance, 10);
    EXPECT_EQ(week->front().caseDate, composeLocal(2011, 5, 5, 12, 0));
    EXPECT_DOUBLE_EQ((*week)[3].stepsCounts, 0);
    EXPECT_DOUBLE_EQ(week->back().stepsCounts, 1);
    // A one-day request gives no value at all.
    EXPECT_FALSE(account->filterLastAdminsByDay(1).has_value());
}

TEST_F(ZVAccountTest, LastDaysStepWithTheCalendarOverAShortDay) {
    // Just after midnight on the day after clocks went forward, 24 hours back is still
    // the day before the short day: each day must come once all the same.
    loop.setClock(composeLocal(2011, 3, 28, 0, 30));
    auto account = signedIn();
    const auto week = account->filterLastAdminsByDay(3);
    ASSERT_TRUE(week.has_value());
    ASSERT_EQ(week->size(), 3u);
    // One summary per calendar day, on the 26th, 27th and 28th, even though the 27th lasted 23
    // hours.
    EXPECT_EQ(zv::platform::breakDown((*week)[0].caseDate).day, 26);
    EXPECT_EQ(zv::platform::breakDown((*week)[1].caseDate).day, 27);
    EXPECT_EQ(zv::platform::breakDown((*week)[2].caseDate).day, 28);
}

TEST_F(ZVAccountTest, GuestProfileAndRecordsStayOutOfTheTotals) {
    ZVAccount guest(*store);
    guest.setEmail("guest", "guest-password");
    // The guest flag is set before saving, so nothing reaches the ZVProfile table.
    guest.setIsGuestValue(true);
    ZVProfile fromService;
    fromService.email = "guest";
    fromService.nickNameP = "Visitor";
    guest.saveProfile(fromService);
    EXPECT_EQ(guest.profile().nickNameP, "Visitor");
    // The saved profile takes the guest password given to setEmail.
    EXPECT_EQ(guest.profile().password, "guest-password");
    guest.saveAdByMins(record(loop.now(), 12));
    guest.resetCurrentDaySportData();
    // The guest's own record does not count toward today's steps.
    EXPECT_EQ(guest.currentDayStepCount, 0);
    EXPECT_EQ(rowsIn("ZVProfile"), 0);
    // A fresh account on the same file finds no profile.
    EXPECT_TRUE(reopened()->profile().email.empty());
}

TEST_F(ZVAccountTest, SavedProfileTakesTheAccountPassword) {
    auto account = signedIn();
    ZVProfile fromService;
    fromService.email = "lin@example.com";
    fromService.weightP = 72;
    // The service profile carries no password. The stored profile takes the account's password
    // instead, and the table keeps a single row.
    account->saveProfile(fromService);
    account = reopened();
    EXPECT_EQ(account->profile().password, "secret");
    EXPECT_EQ(account->profile().weightP, 72);
    EXPECT_EQ(rowsIn("ZVProfile"), 1);
}

TEST_F(ZVAccountTest, AServiceProfileKeepsWhatOnlyThisDeviceKnows) {
    auto account = signedIn();
    ZVProfile own = account->profile();
    own.username = "zv1";
    own.id = "1";
    own.mode = 1;
    own.sport_upload_date = Date(std::chrono::milliseconds(1'000'000));
    // mode and sport_upload_date are set only here, so finding them after the service answer shows
    // that saveServiceProfile merges fields rather than replacing the profile.
    account->saveProfile(own);

    ZVProfile answer;  // as the service answers: a fresh upload time, no e-mail for a partial one
    answer.username = "zv1";
    answer.id = "1";
    answer.nickNameP = "Lin";
    // Accepted because both username and id match the stored ones.
    ASSERT_TRUE(account->saveServiceProfile(answer));
    account = reopened();
    EXPECT_EQ(account->profile().nickNameP, "Lin");
    EXPECT_EQ(account->profile().email, "lin@example.com");
    EXPECT_EQ(account->profile().password, "secret");
    EXPECT_EQ(account->profile().mode, 1);
    EXPECT_EQ(account->profile().sport_upload_date, Date(std::chrono::milliseconds(1'000'000)));

    struct Refused {
        const char* username;
        const char* id;
    };
    // Each pair has an empty or mismatched username or id; every one is refused and leaves the
    // stored profile unchanged.
    for (const Refused& refused : {Refused{"", "1"}, Refused{"zv1", ""}, Refused{"zv2", "1"}, Refused{"zv1", "2"}}) {
        ZVProfile wrong;
        wrong.username = refused.username;
        wrong.id = refused.id;
        wrong.nickNameP = "Someone";
        EXPECT_FALSE(account->saveServiceProfile(wrong)) << refused.username << "/" << refused.id;
    }
    account = reopened();
    EXPECT_EQ(account->profile().nickNameP, "Lin");
    EXPECT_EQ(account->email(), "lin@example.com");
}

ZVMessage message(const char* id, const char* created, bool toSelf = false, const char* content = "") {
    ZVMessage m;
    m.msg_id = id;
    m.msg_create_time = created;
    m.msg_to_self = toSelf;
    m.msg_content = content;
    return m;
}

TEST_F(ZVAccountTest, MessagesUpsertByIdAndReadBackNewestFirst) {
    auto account = signedIn();
    account->saveMessage({message("1", "2011-05-07 09:30:00", false, "old"), message("2", "2011-05-08 10:00:00", true)});
    // The same msg_id replaces the stored message instead of adding another.
    account->saveMessage({message("1", "2011-05-07 09:30:00", false, "edited")});
    account = reopened();
    const auto all = account->messages();
    ASSERT_EQ(all.size(), 2u);
    // Newest create time first, so message 2 comes before message 1.
    EXPECT_EQ(all[0].msg_id, "2");
    EXPECT_EQ(all[1].msg_content, "edited");
    // myMessages keeps only the messages with msg_to_self set.
    ASSERT_EQ(account->myMessages().size(), 1u);
    EXPECT_EQ(account->myMessages()[0].msg_id, "2");
    account->removeAllMessages();
    EXPECT_TRUE(account->messages().empty());
    // removeAllMessages clears the in-memory cache as well as the table.
    EXPECT_TRUE(account->cacheMessages.empty());
    EXPECT_EQ(rowsIn("ZVMessage"), 0);
}

TEST_F(ZVAccountTest, OneStoredCommentPerCommentingUser) {
    auto account = signedIn();
    ZVComment first, second;
    first.user_id = second.user_id = "u7";
    first.entry_id = "m1";
    first.content = "nice";
    second.entry_id = "m2";
    second.content = "great";
    account->saveComment({first});
    // The same user_id with another entry_id replaces the earlier comment, so one comment per user
    // remains.
    account->saveComment({second});
    const auto comments = reopened()->comments();
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].content, "great");
    EXPECT_EQ(comments[0].entry_id, "m2");
}

TEST_F(ZVAccountTest, ADeletedPrivateMessageLeavesTheStoreAndTheOthersStay) {
    auto account = signedIn();
    std::vector<ZVPriMsg> inbox(3);
    for (std::size_t i = 0; i < inbox.size(); ++i) {
        inbox[i].p_id = std::to_string(i + 1);
        inbox[i].pubtime = "2011-05-0" + std::to_string(i + 1) + " 09:30:00";
    }
    account->savePrimsg(inbox);
    account->removePrimsgById("2");
    // An unknown id leaves the other messages in place.
    account->removePrimsgById("missing");
    std::vector<std::string> left;
    for (const ZVPriMsg& kept : account->primsgs()) left.push_back(*kept.p_id);
    // The remaining messages come newest pubtime first.
    EXPECT_EQ(left, (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(rowsIn("ZVPriMsg"), 2);
    // The removed id is gone from the in-memory cache too.
    EXPECT_FALSE(account->cachePrimsgs.contains("2"));
}

TEST_F(ZVAccountTest, GuestFollowsLiveOnlyInMemoryAndOutliveRemoveAll) {
    ZVFollow follow;
    follow.f_user_id = "42";
    follow.f_nick_name = "Mei";

    ZVAccount guest(*store);
    guest.setIsGuestValue(true);
    guest.saveMessage({message("1", "2011-05-07 09:30:00")});
    guest.saveFollow({follow});
    EXPECT_EQ(guest.getFollowById(std::string("42"))->f_nick_name, "Mei");
    EXPECT_FALSE(guest.getFollowById(std::nullopt).has_value());
    guest.removeAllMessages();
    // The guest's saves touch neither table, while its follow can still be found by id in memory.
    EXPECT_EQ(rowsIn("ZVFollow"), 0);
    EXPECT_EQ(rowsIn("ZVMessage"), 0);

    auto account = signedIn();
    account->saveFollow({follow});
    account->removeAllFollows();
    // After removeAllFollows, follows() is empty but the id lookup still finds the follow.
    EXPECT_TRUE(account->getFollowById(std::string("42")).has_value());
    EXPECT_TRUE(account->follows().empty());
    account->saveFollow({follow});
    account->removeFollowById("42");
    // removeFollowById, unlike removeAllFollows, also drops the follow from the id lookup.
    EXPECT_FALSE(account->getFollowById(std::string("42")).has_value());
    EXPECT_EQ(rowsIn("ZVFollow"), 0);
}

}  // namespace

namespace {

TEST_F(ZVAccountTest, EveryAccountPathIsSafeAfterTheStoreWasDeleted) {
    // Sign-out deletes the store; the account may still be asked for anything, with the
    // ids it had cached before, until it is released.
    auto account = signedIn();
    account->saveAdByMins(record(loop.now(), 5));
    account->saveMessage({message("9", "2011-05-07 09:30:00")});
    ZVFollow follow;
    follow.f_user_id = "u1";
    account->saveFollow({follow});
    // The data is deleted while the account keeps the ids it cached, so every call below runs with
    // no stored objects to find.
    store->deleteData();

    // profileMO gives null once the store data is gone.
    EXPECT_EQ(account->profileMO(), nullptr);
    account->saveProfile(account->profile());
    account->saveAdByMins(record(loop.now(), 5));
    account->saveMessage({message("9", "2011-05-07 09:30:00")});
    account->removeFollowById("u1");
    account->removeAllMessages();
    account->removeAllFollows();
    account->fetchProfile();
    // Reads come back empty, and the caches hold none of the earlier records.
    EXPECT_TRUE(account->adbymins().empty());
    EXPECT_TRUE(account->messages().empty());
    EXPECT_TRUE(account->filterCurrentAdmins().empty());
    EXPECT_TRUE(account->cacheAdBymins.empty());
    EXPECT_TRUE(account->cacheMessages.empty());
    account.reset();
    // None of the calls above recreated the store file, even after the account is released.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

}  // namespace

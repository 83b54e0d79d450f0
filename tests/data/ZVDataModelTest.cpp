/*
 * Exercises the store through its ZVDataModel interface against a real SQLite file in the
 * fixture's directory. Each test opens a store with openStore and works through managed objects,
 * predicates and the submit helpers. It then checks the result through the same store, a reopened
 * one, or straight from the file with rowsIn and the captured log. Letting a store go and opening
 * another stands for a process ending and the next one starting. The later tests damage the file,
 * raise its schema version, put a directory in its place or build an old schema by hand to see how
 * opening copes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "StoreFixture.h"
#include "data/ZVMessage.h"
#include "data/ZVPriMsg.h"
#include "platform/LocalTime.h"

using namespace zv::data;
using zv::data::testing::StoreTest;
using zv::platform::Date;
using zv::platform::Duration;

namespace {

// Predicate format for a closed time window: both %@ placeholders are filled in order from the
// argument list, so {a, b} selects caseDate from a through b inclusive.
constexpr const char* kDay = "(caseDate >= %@) AND (caseDate <= %@)";

// Builds the attribute dictionary of one ADByMins row; tests vary only the date and the three
// counters and leave the profile unset.
ValueDictionary slot(Date caseDate, int steps, int calorie, int distance) {
    return {{"caseDate", caseDate},
            {"aMinsStepsCounts", steps},
            {"aMinsCalorie", calorie},
            {"aMinsDistance", distance}};
}

// Reads the whole file as raw bytes so tests can compare stores byte for byte; a file that cannot
// be opened yields an empty string.
std::string contentsOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns bare file names, not paths, in directory-iteration order, which is unspecified; callers
// wrap a name in path() before using it.
std::vector<std::string> filesStartingWith(const std::string& directory, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) found.push_back(name);
    }
    return found;
}

}  // namespace

// A store opened in an empty directory has no profile, reports the fixture directory and carries
// the current schema version in SQLite's user_version.
TEST_F(StoreTest, FirstStartCreatesAnEmptyOwnerOnlyStore) {
    auto store = openStore();
    EXPECT_TRUE(store->fetchProfile().empty());
    EXPECT_EQ(store->applicationDocumentsDirectory(), directory);
    EXPECT_EQ(store->persistentStoreCoordinator()->queryInt("PRAGMA user_version"), EntityModel::kSchemaVersion);

    // A write comes first so the write-ahead log and shared-memory files exist for the permission
    // check; each of the three files must be readable and writable by the owner only.
    store->submitNewRecordToEntity("ADByMins", slot(kStart, 1, 2, 3));
    // While the connection is open the journal files exist beside the store.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(modeOf(path() + suffix), 0600u) << suffix;
    }
}

// The first block writes a profile with three linked records, one message and one record with no
// profile, then saves and lets the store go; everything is read back through a fresh store.
TEST_F(StoreTest, ObjectsAndRelationshipsSurviveReopening) {
    {
        auto store = openStore();
        ManagedObject* profile = store->createManagedObjectByName("ZVProfile");
        profile->setValue("email", "a@b.c");
        profile->setValue("bank_balance", 12.5);
        profile->setValue("sport_upload_date", kStart);
        for (int i = 0; i < 3; ++i) {
            ManagedObject* record = store->createManagedObjectByName("ADByMins");
            record->setValue("caseDate", kStart + Duration(600'000 * i));
            record->setValue("aMinsStepsCounts", 100 + i);
            record->setProfile(profile);
        }
        ManagedObject* message = store->createManagedObjectByName("ZVMessage");
        message->setValue("msg_id", "m1");
        message->setValue("msg_to_self", true);
        message->setProfile(profile);
        store->createManagedObjectByName("ADByMins")->setValue("aMinsStepsCounts", 7);  // belongs to no profile
        store->saveContext();
        // A successful save leaves no pending changes.
        EXPECT_FALSE(store->managedObjectContext()->hasChanges());
    }
    auto store = openStore();
    const auto profiles = store->fetchProfile();
    ASSERT_EQ(profiles.size(), 1u);
    ManagedObject& profile = *profiles.front();
    EXPECT_EQ(profile.value("email"), Value("a@b.c"));
    EXPECT_EQ(profile.value("bank_balance"), Value(12.5));
    EXPECT_EQ(profile.value("sport_upload_date"), Value(kStart));
    // An attribute never set reads back as the empty Value.
    EXPECT_EQ(profile.value("weightP"), Value());

    const auto& records = profile.toMany("adbymins");
    ASSERT_EQ(records.size(), 3u);
    std::int64_t steps = 0;
    for (const ManagedObject* record : records) {
        EXPECT_EQ(record->profile(), &profile);
        EXPECT_TRUE(record->value("caseDate").isDate());
        steps += record->value("aMinsStepsCounts").toInt();
    }
    // Steps 100 + 101 + 102 from the loop in the first block.
    EXPECT_EQ(steps, 303);
    ASSERT_EQ(profile.toMany("messages").size(), 1u);
    EXPECT_EQ(profile.toMany("messages").front()->value("msg_to_self"), Value(true));
    // A relationship with no members is an empty set, not an error.
    EXPECT_TRUE(profile.toMany("comments").empty());

    // Fetching again yields the very objects already loaded with the profile.
    const auto all = store->fectchAllFromEntity("ADByMins");
    // Four: the three linked records plus the one written without a profile.
    EXPECT_EQ(all.size(), 4u);
    for (const ManagedObject* record : records) EXPECT_NE(std::find(all.begin(), all.end(), record), all.end());

    // Deleting takes the object out of its profile's set at once and out of the file on commit.
    ManagedObject* first = records.front();
    store->managedObjectContext()->deleteObject(*first);
    EXPECT_EQ(profile.toMany("adbymins").size(), 2u);
    // The in-memory fetch already leaves out the deleted object, while the file keeps all four
    // rows until the save.
    EXPECT_EQ(store->fectchAllFromEntity("ADByMins").size(), 3u);
    store->saveContext();
    EXPECT_EQ(rowsIn("ADByMins"), 3);
}

// Deleting the only saved message and inserting another in one save lets SQLite reuse its row key;
// the context must not mistake the new object for the deleted one.
TEST_F(StoreTest, ARowInsertedWhereADeletedOneWasKeepsItsObject) {
    auto store = openStore();
    ManagedObject* profile = store->createManagedObjectByName("ZVProfile");
    ManagedObject* old = store->createManagedObjectByName("ZVMessage");
    old->setValue("msg_id", "old");
    old->setProfile(profile);
    store->saveContext();

    // SQLite hands the highest row's key, freed in this very transaction, to the new row.
    store->managedObjectContext()->deleteObject(*old);
    ManagedObject* fresh = store->createManagedObjectByName("ZVMessage");
    fresh->setValue("msg_id", "fresh");
    fresh->setProfile(profile);
    store->saveContext();

    // The profile's set holds only the new message, and a fetch returns the very pointer that was
    // created, not a second object for the reused key.
    ASSERT_EQ(profile->toMany("messages").size(), 1u);
    EXPECT_EQ(profile->toMany("messages")[0]->value("msg_id").toText(), "fresh");
    const auto fetched = store->fectchAllFromEntity("ZVMessage");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0], fresh);
}

// The first block links four records with steps 10 to 13, ten minutes apart, to a profile and adds
// a fifth with 99 steps and no profile.
TEST_F(StoreTest, AProfilesSetReadLateHoldsWhatTheContextSeesOnce) {
    {
        auto store = openStore();
        ManagedObject* profile = store->createManagedObjectByName("ZVProfile");
        for (int i = 0; i < 4; ++i) {
            store->submitNewRecordToEntity("ADByMins", slot(kStart + Duration(600'000 * i), 10 + i, 0, 0));
        }
        for (ManagedObject* record : store->fectchAllFromEntity("ADByMins")) record->setProfile(profile);
        store->submitNewRecordToEntity("ADByMins", slot(kStart, 99, 0, 0));  // belongs to no profile
    }
    auto store = openStore();
    ManagedObject& profile = *store->fetchProfile().front();
    // Some records are loaded before the set is read; one moves away, one is new, one is deleted.
    const auto firstTwo = store->fectchArrayFromEntity(
        "ADByMins", Predicate(kDay, {kStart, kStart + Duration(600'000)}), profile);
    // The window covers kStart and kStart + 10 min, so the records with 10 and 11 steps load, both
    // already pointing at the profile.
    ASSERT_EQ(firstTwo.size(), 2u);
    for (const ManagedObject* record : firstTwo) EXPECT_EQ(record->profile(), &profile);
    // The 12-step record is unlinked, the 11-step one deleted and a new 50-step record linked, all
    // before the profile's set is first read.
    const auto third = store->fectchArrayFromEntity("ADByMins", Predicate("aMinsStepsCounts == %@", {12}));
    ASSERT_EQ(third.size(), 1u);
    third[0]->setProfile(nullptr);
    store->managedObjectContext()->deleteObject(*firstTwo[1]);
    ManagedObject* added = store->createManagedObjectByName("ADByMins");
    added->setValue("aMinsStepsCounts", 50);
    added->setProfile(&profile);

    // The set must reflect each change once: 10 and 13 remain from the file, 12 left, 11 was
    // deleted and 50 joined, giving three records and 73 steps.
    std::int64_t steps = 0;
    for (const ManagedObject* record : profile.toMany("adbymins")) steps += record->value("aMinsStepsCounts").toInt();
    EXPECT_EQ(profile.toMany("adbymins").size(), 3u);
    EXPECT_EQ(steps, 10 + 13 + 50);
    // A fetch scoped to the profile agrees with the set and also sees the pending changes.
    EXPECT_EQ(store->fectchArrayFromEntity("ADByMins", Predicate("aMinsStepsCounts >= %@", {0}), profile).size(), 3u);

    store->saveContext();
    // The save gives the new object a row key.
    EXPECT_GT(added->primaryKey(), 0);
    auto reopened = openStore();
    // After reopening, the file holds the same three links.
    EXPECT_EQ(reopened->fetchProfile().front()->toMany("adbymins").size(), 3u);
}

// Two forked children each add 40 records to one store; 80 rows at the end show that neither
// writer's commits replaced the other's.
TEST_F(StoreTest, TwoProcessesWritingOneStoreKeepEachOthersRecords) {
    // Opening once in the parent means the children find an existing, migrated store and do not
    // both create it.
    openStore();  // created and migrated once, as the app would have left it
    constexpr int kRecords = 40;
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Both open before either writes: each has read the file as it was.
            auto store = openStore();
            ::usleep(50'000);
            for (int i = 0; i < kRecords; ++i) {
                // Each record is one millisecond later than the one before.
                store->submitNewRecordToEntity("ADByMins", slot(kStart + Duration(i), 1, 0, 0));
                // Changes still pending after a submit mean its save failed, reported as exit
                // status 1; _exit ends the child without running the test framework's teardown or
                // static destructors in the copied process.
                if (store->managedObjectContext()->hasChanges()) ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Each child must have ended normally with status 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(rowsIn("ADByMins"), 2 * kRecords);
}

// Copies a ZVPriMsg into a stored object field by field through properties_aps and reads it back
// into a fresh record through a reopened store. It then checks how unknown field and entity names
// are rejected.
TEST_F(StoreTest, RecordFieldsCopyIntoStoredObjectsAndBack) {
    auto store = openStore();
    ZVPriMsg sent;
    sent.p_id = "9";
    sent.pubtime = "2011-05-07 09:30:00";
    sent.icon.reset();  // the service left it out
    ManagedObject* stored = store->createManagedObjectByName("ZVPriMsg");
    for (const auto& [name, value] : sent.properties_aps()) stored->setValue(name, value);
    store->saveContext();

    auto reopened = openStore();
    ManagedObject* object = reopened->getMO("ZVPriMsg", Predicate("p_id == %@", {"9"}));
    ASSERT_NE(object, nullptr);
    ZVPriMsg read;
    for (const auto& [name, value] : read.properties_aps()) read.setValue(name, object->value(name));
    EXPECT_EQ(read.pubtime, sent.pubtime);
    // text was never set on the sent record yet reads back as an empty string, while the reset
    // icon stays absent.
    EXPECT_EQ(read.text, std::optional<std::string>(""));
    EXPECT_FALSE(read.icon.has_value());

    ZVMessage message;
    // An unknown key on a record class is refused with false and a log line naming the value and
    // key, whereas a managed object or entity name the model lacks throws invalid_argument.
    EXPECT_FALSE(message.setValue("app_name", "Zelvan"));
    EXPECT_TRUE(logged("ZVMessage::setValue value: Zelvan, key: app_name"));
    EXPECT_THROW(object->setValue("no_such_field", 1), std::invalid_argument);
    EXPECT_THROW(reopened->createManagedObjectByName("NoSuchEntity"), std::invalid_argument);
}

// The only record sits at kStart and the window begins one millisecond later. Each fetch shape
// reports no match in its own way: an empty optional, an empty array, nullptr and a sum of 0.
TEST_F(StoreTest, FetchesWithoutMatches) {
    auto store = openStore();
    store->submitNewRecordToEntity("ADByMins", slot(kStart, 10, 1, 5));
    const Predicate later(kDay, {kStart + Duration(1), kStart + Duration(1000)});
    EXPECT_FALSE(store->fectchRecordInEntity("ADByMins", later).has_value());
    EXPECT_TRUE(store->fectchArrayFromEntity("ADByMins", later).empty());
    EXPECT_EQ(store->getMO("ADByMins", later), nullptr);
    EXPECT_EQ(store->countAttributeInEntity("ADByMins", later, "aMinsStepsCounts"), 0);
}

// Records are inserted out of order at minutes 20, 0 and 10, with steps equal to the minute plus
// one.
TEST_F(StoreTest, RecordsComeSortedByCaseDateAndSum) {
    auto store = openStore();
    for (int minutes : {20, 0, 10}) {
        store->submitNewRecordToEntity("ADByMins", slot(kStart + Duration(60'000 * minutes), minutes + 1, 1, 1));
    }
    // This window is written with && instead of AND and spans one hour from kStart.
    const Predicate hour("caseDate>=%@ && caseDate<=%@", {kStart, kStart + Duration(3'600'000)});
    const auto records = store->fectchRecordInEntity("ADByMins", hour);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Results come back ordered by caseDate; minute 10 is Duration(600'000), so index i is
        // minute 10 × i.
        EXPECT_EQ((*records)[i]->value("caseDate"), Value(kStart + Duration(600'000 * i)));
    }
    // The sum over the three rows is 1 + 11 + 21 = 33.
    EXPECT_EQ(store->countAttributeInEntity("ADByMins", hour, "aMinsStepsCounts"), 1 + 11 + 21);
}

// Counting must combine saved rows with unsaved edits. The 300-step pending record counts, the
// first saved record, moved one millisecond before the day, drops out, and the second counts with
// its edited 4000, giving 4300.
TEST_F(StoreTest, FetchesSeeTheContextsPendingChanges) {
    auto store = openStore();
    store->submitNewRecordToEntity("ADByMins", slot(kStart, 10, 1, 1));
    store->submitNewRecordToEntity("ADByMins", slot(kStart + Duration(600'000), 20, 1, 1));
    const Predicate day(kDay, {kStart, kStart + Duration(86'399'000)});
    auto saved = store->fectchRecordInEntity("ADByMins", day).value();

    ManagedObject* pending = store->createManagedObjectByName("ADByMins");
    pending->setValue("caseDate", kStart + Duration(1'200'000));
    pending->setValue("aMinsStepsCounts", 300);
    saved[0]->setValue("caseDate", kStart - Duration(1));   // moved out of the day
    saved[1]->setValue("aMinsStepsCounts", 4000);           // changed in place
    EXPECT_EQ(store->countAttributeInEntity("ADByMins", day, "aMinsStepsCounts"), 4300);

    // Deleting the unsaved record removes its 300 at once; the file still has the two rows the
    // submits wrote, since nothing here was saved.
    store->managedObjectContext()->deleteObject(*pending);
    EXPECT_EQ(store->countAttributeInEntity("ADByMins", day, "aMinsStepsCounts"), 4000);
    EXPECT_EQ(rowsIn("ADByMins"), 2);
}

// submitAMDByConfirmToEntity inserts when no row matches the predicate, and otherwise adds the
// three counters to the match and overwrites the other attributes. Here that gives 120 + 30 = 150
// steps, 35 + 5 = 40 calories and 900 + 200 = 1100 distance, with caseDate set to the later date.
TEST_F(StoreTest, AccumulateOrInsertAddsTheCountersAndOverwritesTheRest) {
    auto store = openStore();
    // Half-open ten-minute window, so both dates fall into the same slot.
    const Predicate slotWindow("(caseDate >= %@) AND (caseDate < %@)", {kStart, kStart + Duration(600'000)});
    store->submitAMDByConfirmToEntity("ADByMins", slotWindow, slot(kStart, 120, 35, 900));
    // m_new marks the insert and m_modify the update.
    EXPECT_TRUE(logged("m_new"));
    const Date later = kStart + Duration(300'000);
    store->submitAMDByConfirmToEntity("ADByMins", slotWindow, slot(later, 30, 5, 200));
    EXPECT_TRUE(logged("m_modify"));

    auto reopened = openStore();
    const auto records = reopened->fectchAllRecordFromEntity("ADByMins");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->value("aMinsStepsCounts"), Value(150));
    EXPECT_EQ(records[0]->value("aMinsCalorie"), Value(40));
    EXPECT_EQ(records[0]->value("aMinsDistance"), Value(1100));
    EXPECT_EQ(records[0]->value("caseDate"), Value(later));
}

// submitADDByConfirmToEntity writes only the keys it is given over an existing match, so the
// second call sets calorie to 3100 and keeps the steps and distance.
TEST_F(StoreTest, ReplaceOrInsertChangesOnlyTheGivenAttributes) {
    auto store = openStore();
    const Predicate day("caseDate == %@", {kStart});
    store->submitADDByConfirmToEntity("ADByDayTotal", day,
                                      {{"caseDate", kStart}, {"stepsCounts", 9000}, {"calorie", 3000}, {"distance", 60000}});
    store->submitADDByConfirmToEntity("ADByDayTotal", day, {{"calorie", 3100}});
    EXPECT_TRUE(logged("d_new"));
    EXPECT_TRUE(logged("d_modify"));
    const auto totals = store->fectchAllFromEntity("ADByDayTotal");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0]->value("stepsCounts"), Value(9000));
    EXPECT_EQ(totals[0]->value("calorie"), Value(3100));
    EXPECT_EQ(totals[0]->value("distance"), Value(60000));

    // The sleep operations: the same two shapes with their own log lines.
    store->submitSMDByConfirmToEntity("SDByMins", day, {{"caseDate", kStart}, {"sMinsFlipCounts", 4}});
    store->submitSMDByConfirmToEntity("SDByMins", day, {{"sMinsFlipCounts", 3}});
    store->submitSDDByConfirmToEntity("SDByDay", day, {{"caseDate", kStart}, {"sDayFlipCounts", 4}});
    store->submitSDDByConfirmToEntity("SDByDay", day, {{"sDayFlipCounts", 3}});
    // The minute sleep operation adds the counter (4 + 3 = 7) while the day operation replaces it
    // with 3.
    EXPECT_EQ(store->countAttributeInEntity("SDByMins", day, "sMinsFlipCounts"), 7);
    EXPECT_EQ(store->countAttributeInEntity("SDByDay", day, "sDayFlipCounts"), 3);
    EXPECT_TRUE(logged("new  record"));
    EXPECT_TRUE(logged(" modify data"));
}

// Each call updates the single upload-log row instead of matching by predicate; keys from both
// calls survive and uploadDate takes the newer value.
TEST_F(StoreTest, TheUploadLogHoldsOneObjectWithTheUnion) {
    auto store = openStore();
    store->submitUpLoadLogByConfirmToEntity("ZVUploadLog", {{"uploadDate", kStart}, {"recordCount", 12}});
    const Date second = kStart + Duration(60'000);
    store->submitUpLoadLogByConfirmToEntity("ZVUploadLog", {{"uploadDate", second}, {"firstCaseDate", kStart}});
    EXPECT_TRUE(logged("new uploadlog"));
    EXPECT_TRUE(logged("modify uploadlog"));
    EXPECT_EQ(rowsIn("ZVUploadLog"), 1);
    const auto logsStored = store->fectchAllFromEntity("ZVUploadLog");
    ASSERT_EQ(logsStored.size(), 1u);
    EXPECT_EQ(logsStored[0]->value("uploadDate"), Value(second));
    EXPECT_EQ(logsStored[0]->value("firstCaseDate"), Value(kStart));
    EXPECT_EQ(logsStored[0]->value("recordCount"), Value(12));
}

// A trigger added outside the store aborts any insert with 666 steps. The save of two inserts must
// then fail as a whole, keep its changes pending, and succeed later once the trigger is gone.
TEST_F(StoreTest, AFailedCommitLeavesTheFileAsBeforeAndKeepsTheChanges) {
    auto store = openStore();
    store->submitNewRecordToEntity("ADByMins", slot(kStart, 1, 1, 1));
    {
        // A second connection changes the schema and closes at the end of the block, before the
        // store writes again.
        SqliteDatabase other(path());
        other.execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON ADByMins WHEN NEW.aMinsStepsCounts = 666 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    store->createManagedObjectByName("ADByMins")->setValue("aMinsStepsCounts", 5);
    store->createManagedObjectByName("ADByMins")->setValue("aMinsStepsCounts", 666);
    store->saveContext();
    // The failure is logged with SQLite's message text.
    EXPECT_TRUE(loggedStartingWith("Unresolved error refused, "));
    EXPECT_EQ(rowsIn("ADByMins"), 1);  // not even the first of the two inserts
    EXPECT_TRUE(store->managedObjectContext()->hasChanges());

    logs.clear();
    // A submit while the refused inserts are still pending also fails; its log line starts with
    // the entity name and ends with save error.
    store->submitNewRecordToEntity("ADByMins", slot(kStart, 7, 7, 7));
    EXPECT_TRUE(loggedStartingWith("<ADByMins "));
    EXPECT_TRUE(logs.back().ends_with("save error"));

    SqliteDatabase(path()).execute("DROP TRIGGER refuse");
    store->saveContext();
    // With the trigger dropped, one save commits everything pending: the first row plus 5, 666 and
    // 7 makes four.
    EXPECT_EQ(rowsIn("ADByMins"), 4);
    EXPECT_FALSE(store->managedObjectContext()->hasChanges());
}

// The shared instance is one object, also reachable through zvDataModelShareInstance. deleteData
// drops its context and removes the store file and both journals without logging. After
// releaseShareInstance, the next shared instance starts on an empty file.
TEST_F(StoreTest, DeleteDataRemovesTheFileAndTheNextInstanceStartsEmpty) {
    ZVDataModel& shared = ZVDataModel::dataModelShareInstance(directory);
    EXPECT_EQ(zvDataModelShareInstance(), &shared);
    EXPECT_EQ(&ZVDataModel::dataModelShareInstance(directory), &shared);
    ManagedObject* profile = shared.createManagedObjectByName("ZVProfile");
    profile->setValue("email", "a@b.c");
    shared.saveContext();

    shared.deleteData();
    EXPECT_EQ(shared.managedObjectContext(), nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(std::filesystem::exists(path() + suffix)) << suffix;
    EXPECT_TRUE(logs.empty());

    ZVDataModel::releaseShareInstance();
    EXPECT_EQ(zvDataModelShareInstance(), nullptr);
    EXPECT_TRUE(ZVDataModel::dataModelShareInstance(directory).fetchProfile().empty());
    ZVDataModel::releaseShareInstance();

    // The memory instance still keeps a file, named kMemoryStoreName, in the same directory.
    ZVDataModel::dataModelMemoryInstance(directory);
    EXPECT_TRUE(std::filesystem::exists(path(ZVDataModel::kMemoryStoreName)));
}

// A real store of a few hundred records, as its bytes.
std::string realStoreBytes(const std::string& directory) {
    {
        // 400 messages of 200 characters each; the store is destroyed at the end of the block,
        // before its file is read.
        auto store = std::make_unique<ZVDataModel>(directory, std::string(ZVDataModel::kShareStoreName), "SQLite");
        for (int i = 0; i < 400; ++i) {
            ManagedObject* record = store->createManagedObjectByName("ZVMessage");
            record->setValue("msg_id", std::to_string(i));
            record->setValue("msg_content", std::string(200, 'x'));
        }
        store->saveContext();
    }
    return contentsOf(directory + "/" + std::string(ZVDataModel::kShareStoreName));
}

// Each kind of damage is written over the store before opening. The store must move the bad file
// aside under a damaged- name with its bytes intact, log the error and explain the move in
// openProblem. It must then carry on with a new, empty store that accepts writes.
TEST_F(StoreTest, ADamagedStoreIsMovedAsideAndReplacedByAnEmptyOne) {
    const std::string real = realStoreBytes(directory);
    ASSERT_GT(real.size(), 20'000u);

    // One input is 5000 copies of a single byte; the other is the first half of a real store.
    const std::vector<std::pair<const char*, std::string>> damaged{
        {"garbage", std::string(5000, '\x5a')},
        {"truncated", real.substr(0, real.size() / 2)},
    };
    // The simulated clock of a replayed walk is years away from the real time of the move.
    loop.setClock(Date(Duration(0)));
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        std::filesystem::remove(path());
        std::ofstream(path(), std::ios::binary) << bytes;
        // Aside files from the previous case are removed so that exactly one is found afterwards.
        for (const auto& name : filesStartingWith(directory, "Zelvan_Fitness.sqlite.damaged-")) {
            std::filesystem::remove(path(name));
        }
        logs.clear();

        auto store = openStore();
        EXPECT_TRUE(loggedStartingWith("Unresolved error ")) << (logs.empty() ? "" : logs.front());
        const auto aside = filesStartingWith(directory, "Zelvan_Fitness.sqlite.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(contentsOf(path(aside[0])), bytes);
        // The timestamp in the aside name must not come from the run loop clock, which was set to
        // its zero instant above.
        EXPECT_FALSE(aside[0].starts_with("Zelvan_Fitness.sqlite.damaged-1970")) << aside[0];
        ASSERT_TRUE(store->openProblem());
        EXPECT_TRUE(store->openProblem()->starts_with("the store file is damaged; it was moved to " +
                                                      path(aside[0]) + " and a new store was started (SQLite: "))
            << *store->openProblem();
        EXPECT_TRUE(store->isOpen());
        EXPECT_TRUE(store->fectchAllFromEntity("ZVMessage").empty());
        store->submitNewRecordToEntity("ZVMessage", {{"msg_id", "fresh"}});
        EXPECT_EQ(rowsIn("ZVMessage"), 1);
    }
}

// A user_version above the schema version must make the store refuse the file. It stays closed and
// says why, keeps submitted changes pending with a save error, and leaves the file byte for byte
// as it was without moving it aside.
TEST_F(StoreTest, AStoreOfANewerVersionIsLeftUntouchedAndNothingIsSaved) {
    std::string newer = realStoreBytes(directory);
    // SQLite keeps user_version as four big-endian bytes at offset 60, so byte 63 is the low byte;
    // this gives kSchemaVersion + 1 while the three higher bytes are zero and the sum fits in one
    // byte.
    newer[63] = static_cast<char>(EntityModel::kSchemaVersion + 1);  // user_version, big-endian at 60
    // The journals left by realStoreBytes are removed so that the rewritten main file is all that
    // opening finds.
    std::filesystem::remove(path() + "-wal");
    std::filesystem::remove(path() + "-shm");
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << newer;

    auto store = openStore();
    EXPECT_FALSE(store->isOpen());
    ASSERT_TRUE(store->openProblem());
    EXPECT_NE(store->openProblem()->find("newer version"), std::string::npos) << *store->openProblem();
    store->submitNewRecordToEntity("ZVMessage", {{"msg_id", "lost?"}});
    EXPECT_TRUE(store->managedObjectContext()->hasChanges());
    EXPECT_TRUE(store->lastSaveError());
    // Destroying the refused store must not write to the file either.
    store.reset();
    EXPECT_EQ(contentsOf(path()), newer);
    EXPECT_TRUE(filesStartingWith(directory, "Zelvan_Fitness.sqlite.damaged-").empty());
}

// A directory at the store path cannot be opened as a database; the store says so, keeps changes
// pending with a save error and leaves the directory alone.
TEST_F(StoreTest, AStoreThatCannotBeOpenedSaysSoAndSavesNothing) {
    std::filesystem::create_directory(path());  // a directory where the file should be
    auto store = openStore();
    EXPECT_FALSE(store->isOpen());
    ASSERT_TRUE(store->openProblem());
    EXPECT_TRUE(store->openProblem()->starts_with("the store " + path() + " cannot be opened"))
        << *store->openProblem();
    store->createManagedObjectByName("ADByMins");
    store->saveContext();
    EXPECT_TRUE(store->managedObjectContext()->hasChanges());
    EXPECT_TRUE(store->lastSaveError());
    EXPECT_TRUE(std::filesystem::is_directory(path()));
}

// An old layout without aMinsDistance or the upload log, at user_version 0, must open without
// logging and keep its data. It must gain the missing column as nothing, the ZVUploadLog table and
// the ADByMins_caseDate index, and end at the current version.
TEST_F(StoreTest, AStoreOfAnEarlierSchemaIsMigratedInPlace) {
    {
        // The layout before the upload log and before records kept their distance.
        SqliteDatabase old(path());
        old.execute(
            "CREATE TABLE ADByMins (pk INTEGER PRIMARY KEY, profile INTEGER, caseDate INTEGER, "
            "aMinsStepsCounts INTEGER, aMinsCalorie INTEGER);"
            "CREATE TABLE ZVProfile (pk INTEGER PRIMARY KEY, email TEXT);"
            "INSERT INTO ZVProfile VALUES (1, 'old@b.c');"
            "INSERT INTO ADByMins VALUES (1, 1, 1304755200000, 120, 35);"
            "PRAGMA user_version = 0;");
    }
    auto store = openStore();
    EXPECT_TRUE(logs.empty());
    const auto profiles = store->fetchProfile();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0]->value("email"), Value("old@b.c"));
    const auto& records = profiles[0]->toMany("adbymins");
    ASSERT_EQ(records.size(), 1u);
    // The stored integer must read back as the date kStart.
    EXPECT_EQ(records[0]->value("caseDate"), Value(kStart));
    EXPECT_EQ(records[0]->value("aMinsStepsCounts"), Value(120));
    EXPECT_TRUE(records[0]->value("aMinsDistance").isNothing());

    records[0]->setValue("aMinsDistance", 900);
    store->submitUpLoadLogByConfirmToEntity("ZVUploadLog", {{"recordCount", 1}});
    store->saveContext();
    auto reopened = openStore();
    EXPECT_EQ(reopened->persistentStoreCoordinator()->queryInt("PRAGMA user_version"), EntityModel::kSchemaVersion);
    // Summing aMinsDistance over the one matching record returns the 900 set after migration.
    EXPECT_EQ(reopened->countAttributeInEntity("ADByMins", Predicate("aMinsStepsCounts > %@", {0}), "aMinsDistance"),
              900);
    EXPECT_EQ(rowsIn("ZVUploadLog"), 1);
    EXPECT_EQ(reopened->persistentStoreCoordinator()->queryInt(
                  "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ADByMins_caseDate'"),
              1);
}

/*
 * Opens one SQLite store file per instance and offers fetch, insert, save and upsert on it through
 * a managed-object context. Two process-wide instances, the share store and the memory store, are
 * created on first request. attach reads the schema version, checks the file length, refuses a
 * newer schema, turns on WAL, migrates and indexes, and only then installs the connection and
 * context. A damaged file is moved aside and a fresh store started; any other failure leaves a
 * context with no database, and openProblem_ records why. deleteData drops the context and
 * connection and unlinks the share store's files.
 */
#include "data/ZVDataModel.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv::data {
namespace {

// A store file goes with the journal files SQLite keeps beside it.
constexpr std::array<const char*, 3> kFileSuffixes{"", "-wal", "-shm"};

// A store written by a later version of the program, whose layout this one cannot know.
class NewerStoreError : public std::runtime_error {
public:
    NewerStoreError(std::int64_t version)
        : std::runtime_error("the store has schema version " + std::to_string(version) + ", newer than " +
                             std::to_string(EntityModel::kSchemaVersion)),
          version_(version) {}
    std::int64_t version() const { return version_; }

private:
    std::int64_t version_;
};

// Owns the instance, which lives until releaseShareInstance or program exit.
std::unique_ptr<ZVDataModel>& shareSlot() {
    static std::unique_ptr<ZVDataModel> instance;
    return instance;
}

std::unique_ptr<ZVDataModel>& memorySlot() {
    static std::unique_ptr<ZVDataModel> instance;
    return instance;
}

// Booleans and dates are stored as INTEGER.
const char* columnType(AttributeType type) {
    switch (type) {
    case AttributeType::Text:
        return "TEXT";
    case AttributeType::Double:
        return "REAL";
    case AttributeType::Integer:
    case AttributeType::Boolean:
    case AttributeType::Date:
        return "INTEGER";
    }
    return "";
}

using Sql = SqliteDatabase;

// A table that does not exist gives an empty list, which migrate takes as a reason to create it.
std::vector<std::string> existingColumns(SqliteDatabase& db, const std::string& table) {
    SqliteDatabase::Statement statement = db.prepare("SELECT name FROM pragma_table_info(?)");
    statement.bind(1, table);
    std::vector<std::string> columns;
    while (statement.step()) columns.push_back(statement.columnText(0));
    return columns;
}

// Brings a store of an earlier schema to the current one in place: missing tables and
// columns are added, existing rows are kept. Another process may have migrated the file
// while this one waited for the write lock: then there is nothing left to do.
void migrate(SqliteDatabase& db, const EntityModel& model) {
    SqliteDatabase::Transaction transaction(db);
    if (db.queryInt("PRAGMA user_version") >= EntityModel::kSchemaVersion) return;
    for (const auto& entity : model.entities()) {
        std::vector<std::pair<std::string, const char*>> wanted;
        // Entities that belong to a profile get that column first.
        if (entity.hasProfile()) wanted.emplace_back(EntityModel::kProfileRelationship, "INTEGER");
        for (const auto& attribute : entity.attributes) wanted.emplace_back(attribute.name, columnType(attribute.type));

        const auto existing = existingColumns(db, entity.name);
        if (existing.empty()) {
            // The primary key exists only in tables created here.
            std::string columns = "\"pk\" INTEGER PRIMARY KEY";
            for (const auto& [name, type] : wanted) columns += ", " + Sql::quoted(name) + " " + type;
            db.execute("CREATE TABLE " + Sql::quoted(entity.name) + " (" + columns + ")");
        } else {
            for (const auto& [name, type] : wanted) {
                if (std::find(existing.begin(), existing.end(), name) != existing.end()) continue;
                // A column added this way has no default, so existing rows read NULL in it.
                db.execute("ALTER TABLE " + Sql::quoted(entity.name) + " ADD COLUMN " + Sql::quoted(name) + " " + type);
            }
        }
    }
    // The version is stamped only after every table is in shape.
    db.execute("PRAGMA user_version = " + std::to_string(EntityModel::kSchemaVersion));
    transaction.commit();
}

// Indexes change no layout, so a store of this schema version may lack one that a later
// build added: each open adds what is missing. The profile's sets are found by their
// profile; a profile's activity records of a day or a week by profile and time.
void ensureIndexes(SqliteDatabase& db, const EntityModel& model) {
    std::vector<std::pair<std::string, std::string>> wanted;  // name, table and columns
    for (const auto& entity : model.entities()) {
        if (!entity.hasProfile()) continue;
        const std::string table = Sql::quoted(entity.name);
        wanted.emplace_back(entity.name + "_profile", table + " (\"profile\")");
    }
    // caseDate alone serves queries that are not limited to a profile; profile and caseDate
    // together serve one profile's day or week.
    wanted.emplace_back("ADByMins_caseDate", "\"ADByMins\" (\"caseDate\")");
    wanted.emplace_back("ADByMins_profile_caseDate", "\"ADByMins\" (\"profile\", \"caseDate\")");

    std::vector<std::string> missing;
    for (const auto& [name, on] : wanted) {
        // Checked by name only, so an index of the same name on other columns counts as present.
        SqliteDatabase::Statement found = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
        found.bind(1, name);
        if (!found.step()) missing.push_back("CREATE INDEX IF NOT EXISTS " + Sql::quoted(name) + " ON " + on);
    }
    // When nothing is missing, a normal open writes nothing.
    if (missing.empty()) return;
    SqliteDatabase::Transaction transaction(db);
    for (const auto& statement : missing) db.execute(statement);
    transaction.commit();
}

// Example: the bytes 00 00 10 00 give 4096.
std::uint32_t bigEndian(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// A database file holds at least the pages its header counts, whenever that count is
// valid (its "valid for" stamp matches the change counter).
void checkLength(const std::string& path) {
    // Opened at the end so that tellg gives the file length.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const auto length = static_cast<std::uint64_t>(file.tellg());
    if (length == 0) return;  // a new store
    unsigned char header[100] = {};
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) {
        throw SqliteDatabase::Error("database disk image is malformed: no complete header", SQLITE_CORRUPT);
    }
    // Bytes 16 and 17 hold the page size big-endian, and the value 1 stands for 65536.
    const std::uint32_t rawPageSize = std::uint32_t{header[16]} << 8 | header[17];
    const std::uint64_t pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const std::uint32_t pages = bigEndian(header + 28);
    if (pages == 0 || bigEndian(header + 92) != bigEndian(header + 24)) return;
    // Example: 10 pages of 4096 need 40960 bytes, so a 32768-byte file throws SQLITE_CORRUPT,
    // which openStore treats as damage. A longer file passes.
    if (pages * pageSize > length) {
        throw SqliteDatabase::Error("database disk image is malformed: the file has " + std::to_string(length) +
                                        " bytes, its header counts " + std::to_string(pages * pageSize),
                                    SQLITE_CORRUPT);
    }
}

// Only these two codes count as damage; a busy or locked file is reported without being moved.
bool isDamage(const SqliteDatabase::Error& error) {
    return error.primaryCode() == SQLITE_NOTADB || error.primaryCode() == SQLITE_CORRUPT;
}

// Renames the store and its journal files to "<name>.damaged-<yyyyMMdd-HHmmss>" (with a
// counter if that is taken): the user's data may still be rescued from them. The stamp is
// the real time of the move, whatever clock the program runs its work on.
std::optional<std::string> moveAside(const std::string& path) {
    // The system clock, not the run loop's clock that other code uses.
    const auto now = std::chrono::time_point_cast<platform::Duration>(std::chrono::system_clock::now());
    const std::string stem = path + ".damaged-" + platform::formatDate(now, "yyyyMMdd-HHmmss");
    std::string target = stem;
    // Tries the stamp itself first, then "-2", "-3" and so on.
    for (int n = 2; platform::Paths::exists(target); ++n) target = stem + "-" + std::to_string(n);
    for (const char* suffix : kFileSuffixes) {
        // A missing journal file is fine. Any other failure stops the loop, and files already
        // renamed stay renamed.
        if (std::rename((path + suffix).c_str(), (target + suffix).c_str()) != 0 && errno != ENOENT) {
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace

// The store is opened at once. Open failures of the two caught kinds never escape the constructor.
ZVDataModel::ZVDataModel(std::string directory, std::string storeName, std::string storeType)
    : directory_(std::move(directory)),
      storeName_(std::move(storeName)),
      storeType_(std::move(storeType)),
      managedObjectModel_(EntityModel::zelvanFitness()) {
    openStore();
}

// The directory is used only on the first call; later calls return the existing instance whatever
// they pass.
ZVDataModel& ZVDataModel::dataModelShareInstance(const std::string& directory) {
    auto& instance = shareSlot();
    if (!instance) {
        instance = std::make_unique<ZVDataModel>(directory, std::string(kShareStoreName), std::string(kStoreTypeSQLite));
    }
    return *instance;
}

ZVDataModel& ZVDataModel::dataModelMemoryInstance(const std::string& directory) {
    auto& instance = memorySlot();
    if (!instance) {
        instance =
            std::make_unique<ZVDataModel>(directory, std::string(kMemoryStoreName), std::string(kStoreTypeSQLite));
    }
    return *instance;
}

// After this, zvDataModelShareInstance returns null until dataModelShareInstance runs again.
void ZVDataModel::releaseShareInstance() { shareSlot().reset(); }

ZVDataModel* zvDataModelShareInstance() { return shareSlot().get(); }
ZVDataModel* zvDataModelMemoryInstance() { return memorySlot().get(); }

void ZVDataModel::openStore() {
    const std::string path = directory_ + "/" + storeName_;
    try {
        attach(path);
        return;
    } catch (const NewerStoreError& e) {
        // Moving it aside would hide the user's whole history behind an empty store after a
        // downgrade: leave it as it is and save nothing until a newer version opens it.
        platform::logf("Unresolved error %s, {path = %s}", e.what(), path.c_str());
        openProblem_ = "the store " + path + " was written by a newer version of Zelvan Fitness (schema " +
                       std::to_string(e.version()) + "; this version reads up to " +
                       std::to_string(EntityModel::kSchemaVersion) +
                       "); it was left untouched: open it with a newer version";
    } catch (const SqliteDatabase::Error& e) {
        platform::logf("Unresolved error %s, {path = %s; code = %d}", e.what(), path.c_str(), e.extendedCode());
        if (isDamage(e)) {
            recoverDamaged(path, e);
            // Success installed a connection; otherwise control falls through to a context with no
            // database.
            if (persistentStoreCoordinator_) return;
        } else {
            openProblem_ = "the store " + path + " cannot be opened (" + e.what() + ")";
        }
    }
    // Callers that test for a context still proceed, but no database stands behind it.
    managedObjectContext_ = std::make_unique<ManagedObjectContext>(managedObjectModel_, nullptr);
}

// openProblem_ is set in all three outcomes, success included; the caller tells success apart by
// the connection.
void ZVDataModel::recoverDamaged(const std::string& path, const SqliteDatabase::Error& damage) {
    const auto movedTo = moveAside(path);
    if (!movedTo) {
        openProblem_ = "the store file " + path + " is damaged and could not be moved aside (" +
                       std::strerror(errno) + "); SQLite: " + damage.what();
        return;
    }
    try {
        // The path is now free, so this starts an empty store.
        attach(path);
        openProblem_ = "the store file is damaged; it was moved to " + *movedTo +
                       " and a new store was started (SQLite: " + damage.what() + ")";
    } catch (const SqliteDatabase::Error& e) {
        platform::logf("Unresolved error %s, {path = %s; code = %d}", e.what(), path.c_str(), e.extendedCode());
        openProblem_ = "the store file was damaged and moved to " + *movedTo + ", but a new store " + path +
                       " cannot be started (" + e.what() + ")";
    }
}

// The members are set only after every step has succeeded. A throw destroys the new connection and
// leaves the previous state in place.
void ZVDataModel::attach(const std::string& path) {
    auto db = std::make_unique<SqliteDatabase>(path);
    // Reading the version reads the header and the schema, which finds files that are not
    // databases; a file cut short is found by its length. Both cost the same for any amount
    // of history, where a check of every page would make start-up grow with it.
    const std::int64_t version = db->queryInt("PRAGMA user_version");
    checkLength(path);
    if (version > EntityModel::kSchemaVersion) throw NewerStoreError(version);
    // WAL mode is why the -wal and -shm files sit beside the store.
    db->execute("PRAGMA journal_mode = WAL");
    if (version < EntityModel::kSchemaVersion) migrate(*db, managedObjectModel_);
    ensureIndexes(*db, managedObjectModel_);
    // The context keeps a raw pointer to the connection, which persistentStoreCoordinator_ then
    // owns.
    auto context = std::make_unique<ManagedObjectContext>(managedObjectModel_, db.get());
    persistentStoreCoordinator_ = std::move(db);
    managedObjectContext_ = std::move(context);
}

// An unknown entity name throws invalid_argument, which fetch does not catch.
const EntityDescription& ZVDataModel::entityNamed(std::string_view entity) const {
    const EntityDescription* description = managedObjectModel_.entity(entity);
    if (!description) throw std::invalid_argument("no entity " + std::string(entity));
    return *description;
}

// Null only without a context, as after deleteData.
ManagedObject* ZVDataModel::createManagedObjectByName(std::string_view entity) {
    if (!managedObjectContext_) return nullptr;
    return &managedObjectContext_->insertNewObject(entityNamed(entity));
}

// A no-op without changes. Failures are logged, not thrown, and lastSaveError_ keeps their text.
void ZVDataModel::saveContext() {
    if (!managedObjectContext_ || !managedObjectContext_->hasChanges()) return;
    if (const auto failure = commit()) {
        platform::logf("Unresolved error %s, {extended code = %d}", failure->what(), failure->extendedCode());
    }
}

// Saves every pending change of the context. lastSaveError_ is cleared on success and returned on
// failure.
std::optional<SqliteDatabase::Error> ZVDataModel::commit() {
    try {
        managedObjectContext_->save();
        lastSaveError_.reset();
        return std::nullopt;
    } catch (const SqliteDatabase::Error& e) {
        lastSaveError_ = e.what();
        return e;
    }
}

// A database error gives an empty list, which looks the same as no match. Without a context the
// list is empty too.
std::vector<ManagedObject*> ZVDataModel::fetch(std::string_view entity, const Predicate* predicate,
                                               const ManagedObject* owner) {
    if (!managedObjectContext_) return {};
    const EntityDescription& description = entityNamed(entity);
    try {
        return managedObjectContext_->fetch(description, predicate, owner);
    } catch (const SqliteDatabase::Error&) {
        return {};
    }
}

std::vector<ManagedObject*> ZVDataModel::fetchProfile() { return fetch(EntityModel::kProfileEntity, nullptr); }

std::vector<ManagedObject*> ZVDataModel::fectchAllFromEntity(std::string_view entity) {
    return fetch(entity, nullptr);
}

std::vector<ManagedObject*> ZVDataModel::fectchAllRecordFromEntity(std::string_view entity) {
    return fetch(entity, nullptr);
}

std::vector<ManagedObject*> ZVDataModel::fectchArrayFromEntity(std::string_view entity,
                                                               const Predicate& predicate) {
    return fetch(entity, &predicate);
}

std::vector<ManagedObject*> ZVDataModel::fectchArrayFromEntity(std::string_view entity, const Predicate& predicate,
                                                               const ManagedObject& profile) {
    return fetch(entity, &predicate, &profile);
}

ManagedObject* ZVDataModel::getMO(std::string_view entity, const Predicate& predicate) {
    const auto objects = fetch(entity, &predicate);
    return objects.empty() ? nullptr : objects.front();
}

// Throws before fetching if the entity has no caseDate. No match gives nothing; otherwise the
// records are sorted by caseDate, earliest first.
std::optional<std::vector<ManagedObject*>> ZVDataModel::fectchRecordInEntity(std::string_view entity,
                                                                             const Predicate& predicate) {
    const auto caseDate = entityNamed(entity).attributeIndex("caseDate");
    if (!caseDate) throw std::invalid_argument(std::string(entity) + " has no attribute caseDate");
    auto objects = fetch(entity, &predicate);
    if (objects.empty()) return std::nullopt;
    std::stable_sort(objects.begin(), objects.end(), [&](const ManagedObject* a, const ManagedObject* b) {
        return a->valueAt(*caseDate).toInt() < b->valueAt(*caseDate).toInt();
    });
    return objects;
}

std::int64_t ZVDataModel::countAttributeInEntity(std::string_view entity, const Predicate& predicate,
                                                 std::string_view attribute) {
    if (!entityNamed(entity).attributeIndex(attribute)) {
        throw std::invalid_argument(std::string(entity) + " has no attribute " + std::string(attribute));
    }
    std::int64_t sum = 0;
    for (const ManagedObject* object : fetch(entity, &predicate)) sum += object->value(attribute).toInt();
    return sum;
}

// The commit saves all pending changes of the context, not only this object.
void ZVDataModel::submitNewRecordToEntity(std::string_view entity, const ValueDictionary& dataDic) {
    ManagedObject* object = createManagedObjectByName(entity);
    if (!object) return;
    for (const auto& [name, value] : dataDic) object->setValue(name, value);
    if (commit()) platform::logf("%s save error", object->description().c_str());
}

void ZVDataModel::overwrite(ManagedObject& object, const ValueDictionary& dataDic) {
    // One commit per entry: a failing entry leaves the ones before it stored.
    for (const auto& [name, value] : dataDic) {
        object.setValue(name, value);
        if (commit()) platform::logf("%s modify error", object.description().c_str());
    }
}

// Takes the first match. Summed fields add the given value to the stored one: stored steps 120 and
// given 30 store 150. A summed field that is not given adds 0, so its stored value is written back
// unchanged; every other given field replaces the stored one.
void ZVDataModel::upsert(std::string_view entity, const Predicate& confirmPredicate, const ValueDictionary& dataDic,
                         std::initializer_list<std::string_view> summed, const char* newLog,
                         const char* modifyLog) {
    const auto matches = fetch(entity, &confirmPredicate);
    if (matches.empty()) {
        platform::logLine(newLog);
        submitNewRecordToEntity(entity, dataDic);
        return;
    }
    ManagedObject& stored = *matches.front();
    ValueDictionary working = dataDic;
    for (std::string_view name : summed) {
        const auto given = dataDic.find(name);
        const std::int64_t add = given == dataDic.end() ? 0 : given->second.toInt();
        working.insert_or_assign(std::string(name), Value(stored.value(name).toInt() + add));
    }
    overwrite(stored, working);
    platform::logLine(modifyLog);
}

void ZVDataModel::submitADDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                             const ValueDictionary& dataDic) {
    upsert(entity, confirmPredicate, dataDic, {}, "d_new", "d_modify");
}

void ZVDataModel::submitAMDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                             const ValueDictionary& dataDic) {
    // Minute records add up steps, distance and calorie.
    upsert(entity, confirmPredicate, dataDic, {"aMinsStepsCounts", "aMinsDistance", "aMinsCalorie"}, "m_new",
           "m_modify");
}

void ZVDataModel::submitSDDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                             const ValueDictionary& dataDic) {
    upsert(entity, confirmPredicate, dataDic, {}, "new  record", " modify data");
}

void ZVDataModel::submitSMDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                             const ValueDictionary& dataDic) {
    // Only the flip count is summed.
    upsert(entity, confirmPredicate, dataDic, {"sMinsFlipCounts"}, "new  record", " modify data");
}

// A single upload log record is kept: the first stored one is overwritten.
void ZVDataModel::submitUpLoadLogByConfirmToEntity(std::string_view entity, const ValueDictionary& dataDic) {
    const auto logs = fetch(entity, nullptr);
    if (logs.empty()) {
        platform::logLine("new uploadlog");
        submitNewRecordToEntity(entity, dataDic);
        return;
    }
    overwrite(*logs.front(), dataDic);
    platform::logLine("modify uploadlog");
}

void ZVDataModel::deleteData() {
    // The context goes first, so no object is left pointing into the connection that closes below.
    managedObjectContext_.reset();
    // The fixed name, whichever store this instance has open.
    const std::string path = directory_ + "/" + std::string(kShareStoreName);
    // On the memory instance the connection stays open and the message is logged, yet the share
    // store's files are still unlinked below.
    if (persistentStoreCoordinator_ && storeName_ == kShareStoreName) {
        persistentStoreCoordinator_.reset();
    } else {
        platform::logLine("remove failed...");
    }
    for (const char* suffix : kFileSuffixes) {
        const std::string file = path + suffix;
        // A missing main file is logged; missing journal files are not.
        if (::unlink(file.c_str()) == 0) continue;
        const int error = errno;
        // The journal files exist only while a connection is open.
        if (*suffix != '\0' && error == ENOENT) continue;
        platform::logf("Failed delete database: %s, error: %s", file.c_str(), std::strerror(error));
    }
}

}  // namespace zv::data

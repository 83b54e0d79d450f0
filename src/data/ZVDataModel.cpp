#include "data/ZVDataModel.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"

namespace zv::data {
namespace {

// A store file goes with the journal files SQLite keeps beside it.
constexpr std::array<const char*, 3> kFileSuffixes{"", "-wal", "-shm"};

// A store written by a later version of the program, whose layout this one cannot know.
class NewerStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<ZVDataModel>& shareSlot() {
    static std::unique_ptr<ZVDataModel> instance;
    return instance;
}

std::unique_ptr<ZVDataModel>& memorySlot() {
    static std::unique_ptr<ZVDataModel> instance;
    return instance;
}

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

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::vector<std::string> existingColumns(SqliteDatabase& db, const std::string& table) {
    SqliteDatabase::Statement statement = db.prepare("SELECT name FROM pragma_table_info(?)");
    statement.bind(1, table);
    std::vector<std::string> columns;
    while (statement.step()) columns.push_back(statement.columnText(0));
    return columns;
}

void addIndex(SqliteDatabase& db, const std::string& table, std::string_view column) {
    db.execute("CREATE INDEX IF NOT EXISTS " + quoted(table + "_" + std::string(column)) + " ON " +
               quoted(table) + " (" + quoted(column) + ")");
}

// Brings a store of an earlier schema to the current one in place: missing tables,
// columns and indexes are added, existing rows are kept.
void migrate(SqliteDatabase& db, const EntityModel& model) {
    db.execute("BEGIN IMMEDIATE");
    try {
        for (const auto& entity : model.entities()) {
            std::vector<std::pair<std::string, const char*>> wanted;
            if (entity.hasProfile()) wanted.emplace_back(EntityModel::kProfileRelationship, "INTEGER");
            for (const auto& attribute : entity.attributes) wanted.emplace_back(attribute.name, columnType(attribute.type));

            const auto existing = existingColumns(db, entity.name);
            if (existing.empty()) {
                std::string columns = "\"pk\" INTEGER PRIMARY KEY";
                for (const auto& [name, type] : wanted) columns += ", " + quoted(name) + " " + type;
                db.execute("CREATE TABLE " + quoted(entity.name) + " (" + columns + ")");
            } else {
                for (const auto& [name, type] : wanted) {
                    if (std::find(existing.begin(), existing.end(), name) != existing.end()) continue;
                    db.execute("ALTER TABLE " + quoted(entity.name) + " ADD COLUMN " + quoted(name) + " " + type);
                }
            }
            if (entity.hasProfile()) addIndex(db, entity.name, EntityModel::kProfileRelationship);
        }
        addIndex(db, "ADByMins", "caseDate");
        db.execute("PRAGMA user_version = " + std::to_string(EntityModel::kSchemaVersion));
        db.execute("COMMIT");
    } catch (const SqliteDatabase::Error&) {
        try {
            db.execute("ROLLBACK");
        } catch (const SqliteDatabase::Error&) {
            // The failure may already have ended the transaction.
        }
        throw;
    }
}

bool isDamage(const SqliteDatabase::Error& error) {
    return error.primaryCode() == SQLITE_NOTADB || error.primaryCode() == SQLITE_CORRUPT;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Renames the store and its journal files to "<name>.damaged-<yyyyMMdd-HHmmss>" (with a
// counter if that is taken): the user's data may still be rescued from them.
std::optional<std::string> moveAside(const std::string& path) {
    const std::string stem =
        path + ".damaged-" + platform::formatDate(platform::RunLoop::currentTime(), "yyyyMMdd-HHmmss");
    std::string target = stem;
    for (int n = 2; exists(target); ++n) target = stem + "-" + std::to_string(n);
    for (const char* suffix : kFileSuffixes) {
        if (std::rename((path + suffix).c_str(), (target + suffix).c_str()) != 0 && errno != ENOENT) {
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace

ZVDataModel::ZVDataModel(std::string directory, std::string storeName, std::string storeType)
    : directory_(std::move(directory)),
      storeName_(std::move(storeName)),
      storeType_(std::move(storeType)),
      managedObjectModel_(EntityModel::zelvanFitness()) {
    openStore();
}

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

void ZVDataModel::releaseShareInstance() { shareSlot().reset(); }

ZVDataModel* zvDataModelShareInstance() { return shareSlot().get(); }
ZVDataModel* zvDataModelMemoryInstance() { return memorySlot().get(); }

void ZVDataModel::openStore() {
    const std::string path = directory_ + "/" + storeName_;
    std::string failure;
    std::string detail = "{path = " + path;
    bool damaged = false;
    try {
        attach(path);
        return;
    } catch (const NewerStoreError& e) {
        failure = e.what();
        damaged = true;
    } catch (const SqliteDatabase::Error& e) {
        failure = e.what();
        detail += "; code = " + std::to_string(e.extendedCode());
        damaged = isDamage(e);
    }
    const auto movedTo = damaged ? moveAside(path) : std::nullopt;
    if (movedTo) detail += "; moved to = " + *movedTo;
    detail += "}";
    platform::logf("Unresolved error %s, %s", failure.c_str(), detail.c_str());
    if (movedTo) {
        try {
            attach(path);
            return;
        } catch (const SqliteDatabase::Error& e) {
            platform::logf("Unresolved error %s, {path = %s; code = %d}", e.what(), path.c_str(), e.extendedCode());
        }
    }
    managedObjectContext_ = std::make_unique<ManagedObjectContext>(managedObjectModel_, nullptr);
}

void ZVDataModel::attach(const std::string& path) {
    auto db = std::make_unique<SqliteDatabase>(path);
    // Reading the header and every page's structure finds files that are not, or no longer,
    // sound databases before any of their contents is trusted.
    {
        SqliteDatabase::Statement check = db->prepare("PRAGMA quick_check");
        const std::string verdict = check.step() ? check.columnText(0) : std::string();
        if (verdict != "ok") throw SqliteDatabase::Error("database disk image is malformed: " + verdict, SQLITE_CORRUPT);
    }
    const std::int64_t version = db->queryInt("PRAGMA user_version");
    if (version > EntityModel::kSchemaVersion) {
        throw NewerStoreError("the store has schema version " + std::to_string(version) + ", newer than " +
                              std::to_string(EntityModel::kSchemaVersion));
    }
    db->execute("PRAGMA journal_mode = WAL");
    if (version < EntityModel::kSchemaVersion) migrate(*db, managedObjectModel_);
    auto context = std::make_unique<ManagedObjectContext>(managedObjectModel_, db.get());
    persistentStoreCoordinator_ = std::move(db);
    managedObjectContext_ = std::move(context);
}

const EntityDescription& ZVDataModel::entityNamed(std::string_view entity) const {
    const EntityDescription* description = managedObjectModel_.entity(entity);
    if (!description) throw std::invalid_argument("no entity " + std::string(entity));
    return *description;
}

ManagedObject* ZVDataModel::createManagedObjectByName(std::string_view entity) {
    if (!managedObjectContext_) return nullptr;
    return &managedObjectContext_->insertNewObject(entityNamed(entity));
}

void ZVDataModel::saveContext() {
    if (!managedObjectContext_ || !managedObjectContext_->hasChanges()) return;
    try {
        managedObjectContext_->save();
    } catch (const SqliteDatabase::Error& e) {
        platform::logf("Unresolved error %s, {extended code = %d}", e.what(), e.extendedCode());
    }
}

bool ZVDataModel::commit() {
    try {
        managedObjectContext_->save();
        return true;
    } catch (const SqliteDatabase::Error&) {
        return false;
    }
}

std::vector<ManagedObject*> ZVDataModel::fetch(std::string_view entity, const Predicate* predicate) {
    if (!managedObjectContext_) return {};
    const EntityDescription& description = entityNamed(entity);
    try {
        return managedObjectContext_->fetch(description, predicate);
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

ManagedObject* ZVDataModel::getMO(std::string_view entity, const Predicate& predicate) {
    const auto objects = fetch(entity, &predicate);
    return objects.empty() ? nullptr : objects.front();
}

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

void ZVDataModel::submitNewRecordToEntity(std::string_view entity, const ValueDictionary& dataDic) {
    ManagedObject* object = createManagedObjectByName(entity);
    if (!object) return;
    for (const auto& [name, value] : dataDic) object->setValue(name, value);
    if (!commit()) platform::logf("%s save error", object->description().c_str());
}

void ZVDataModel::overwrite(ManagedObject& object, const ValueDictionary& dataDic) {
    // One commit per entry: a failing entry leaves the ones before it stored.
    for (const auto& [name, value] : dataDic) {
        object.setValue(name, value);
        if (!commit()) platform::logf("%s modify error", object.description().c_str());
    }
}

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
    upsert(entity, confirmPredicate, dataDic, {"aMinsStepsCounts", "aMinsDistance", "aMinsCalorie"}, "m_new",
           "m_modify");
}

void ZVDataModel::submitSDDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                             const ValueDictionary& dataDic) {
    upsert(entity, confirmPredicate, dataDic, {}, "new  record", " modify data");
}

void ZVDataModel::submitSMDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                             const ValueDictionary& dataDic) {
    upsert(entity, confirmPredicate, dataDic, {"sMinsFlipCounts"}, "new  record", " modify data");
}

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
    managedObjectContext_.reset();
    // The fixed name, whichever store this instance has open.
    const std::string path = directory_ + "/" + std::string(kShareStoreName);
    if (persistentStoreCoordinator_ && storeName_ == kShareStoreName) {
        persistentStoreCoordinator_.reset();
    } else {
        platform::logLine("remove failed...");
    }
    for (const char* suffix : kFileSuffixes) {
        const std::string file = path + suffix;
        if (::unlink(file.c_str()) == 0) continue;
        const int error = errno;
        // The journal files exist only while a connection is open.
        if (*suffix != '\0' && error == ENOENT) continue;
        platform::logf("Failed delete database: %s, error: %s", file.c_str(), std::strerror(error));
    }
}

}  // namespace zv::data

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/EntityModel.h"
#include "data/ManagedObject.h"
#include "data/Predicate.h"
#include "data/SqliteDatabase.h"

namespace zv::data {

// The working set of stored objects: owns every object it has loaded or inserted (one
// object per stored row), collects changes until save() writes them in one transaction.
// SQLite gives new rows their keys when they are written, so other connections (another
// process on the same file) can insert at the same time; until then a new object has a
// temporary negative key.
class ManagedObjectContext {
public:
    // Without a database the context still works in memory, but every save fails.
    ManagedObjectContext(const EntityModel& model, SqliteDatabase* database);
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    ManagedObject& insertNewObject(const EntityDescription& entity);
    // Takes the object out of its profile's set (or, for a profile, releases its members)
    // and removes it from the store at the next save.
    void deleteObject(ManagedObject& object);

    bool hasChanges() const { return !changed_.empty(); }
    // One transaction. On failure everything is rolled back, the changes stay pending
    // and the SqliteDatabase::Error propagates.
    void save();

    // The entity's stored objects that match, as the context sees them: pending inserts
    // and changes count, pending deletions do not. With an owner, only the objects whose
    // profile it is: the members of one of its sets, found through the store's indexes.
    std::vector<ManagedObject*> fetch(const EntityDescription& entity, const Predicate* predicate,
                                      const ManagedObject* owner = nullptr);

private:
    friend class ManagedObject;

    struct Row {
        std::int64_t primaryKey;
        std::optional<std::int64_t> profileKey;
        std::vector<Value> values;
    };
    struct EntitySql {
        std::string select, insert, update, remove;
    };
    using Registry = std::unordered_map<std::int64_t, std::unique_ptr<ManagedObject>>;

    void objectDidChange(ManagedObject& object);
    // Reads one to-many set of a registered profile from the store.
    void loadSet(const EntityDescription& profileEntity, std::int64_t profileKey, std::size_t set);

    std::vector<Row> queryRows(const EntityDescription& entity, const std::string& where,
                               const std::vector<Value>& arguments);
    ManagedObject* registered(const EntityDescription& entity, std::int64_t primaryKey) const;
    ManagedObject& materialize(const EntityDescription& entity, Row& row);
    // Registers the given stored profiles that are not registered yet.
    void loadProfiles(const std::vector<std::int64_t>& profileKeys);
    // Keys given to rows inserted in the transaction under way, by object.
    using AssignedKeys = std::unordered_map<const ManagedObject*, std::int64_t>;
    void write(ManagedObject& object, AssignedKeys& assigned);
    void rekey(ManagedObject& object, std::int64_t primaryKey);

    const EntityModel& model_;
    SqliteDatabase* database_;
    std::vector<EntitySql> sql_;
    std::vector<Registry> objects_;
    std::int64_t nextTemporaryKey_ = -1;
    std::vector<ManagedObject*> changed_;
};

}  // namespace zv::data

/*
 * Keeps one in-memory object per stored row, in one registry per entity keyed by primary key, and
 * turns pending changes into SQL that the constructor builds once per entity. insertNewObject,
 * deleteObject and objectDidChange append an object to changed_ when its state leaves Clean. save
 * writes that list in one transaction, with new profiles first, then drops deleted objects and
 * moves new ones from their negative temporary keys to the keys SQLite assigned. fetch and loadSet
 * read rows through queryRows and turn each into an object with materialize, which returns the
 * registered object when the row is already known, so unsaved edits are never overwritten by
 * stored values.
 */
#include "data/ManagedObjectContext.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace zv::data {
namespace {

using State = ManagedObject::State;
// A pointer to the static member, so that quoted(x) reads like a free function; it is used on
// every table and column name built below.
constexpr auto quoted = &SqliteDatabase::quoted;

// Every column but the key, in the order of the object's values.
std::vector<std::string> valueColumnsOf(const EntityDescription& entity) {
    std::vector<std::string> columns;
    // The profile column comes first, so in every statement the profile parameter precedes the
    // attribute values; write binds in this order and queryRows reads attributes from column 2
    // when there is a profile.
    if (entity.hasProfile()) columns.push_back(quoted(EntityModel::kProfileRelationship));
    for (const auto& attribute : entity.attributes) columns.push_back(quoted(attribute.name));
    return columns;
}

// Puts the separator only between parts: {"a", "b"} with ", " gives "a, b", and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

// objects_ gets one registry per entity, and both objects_ and sql_ are indexed by entity.index.
ManagedObjectContext::ManagedObjectContext(const EntityModel& model, SqliteDatabase* database)
    : model_(model), database_(database), objects_(model.entities().size()) {
    for (const auto& entity : model.entities()) {
        const auto columns = valueColumnsOf(entity);
        const std::string table = quoted(entity.name);
        std::vector<std::string> placeholders(columns.size(), "?");
        std::vector<std::string> assignments;
        for (const auto& column : columns) assignments.push_back(column + " = ?");
        // sql_ is filled in the order of model.entities(), so a lookup by entity.index finds the
        // right entry only when each entity's index is its position there. For attributes a and b
        // of an entity with a profile, update sets the profile column, then a, then b, and binds
        // the key last for the WHERE.
        sql_.push_back({
            .select = "SELECT \"pk\", " + joined(columns, ", ") + " FROM " + table,
            .insert = "INSERT INTO " + table + " (" + joined(columns, ", ") + ") VALUES (" +
                      joined(placeholders, ", ") + ")",
            .update = "UPDATE " + table + " SET " + joined(assignments, ", ") + " WHERE \"pk\" = ?",
            .remove = "DELETE FROM " + table + " WHERE \"pk\" = ?",
        });
    }
}

ManagedObject& ManagedObjectContext::insertNewObject(const EntityDescription& entity) {
    // Temporary keys count down from -1 (-1, -2, ...), so two new objects never share one, and
    // write treats a negative key as an object that has no row yet.
    const std::int64_t key = nextTemporaryKey_--;
    auto object = std::make_unique<ManagedObject>(entity, *this, key, std::vector<Value>{}, State::Inserted);
    ManagedObject& inserted = *object;
    // The registry owns the object; the returned reference survives rehashing because the
    // unique_ptr keeps the object at a fixed address.
    objects_[entity.index].emplace(key, std::move(object));
    changed_.push_back(&inserted);
    return inserted;
}

void ManagedObjectContext::deleteObject(ManagedObject& object) {
    // A second delete is a no-op, so the object is never listed twice in changed_.
    if (object.state_ == State::Deleted) return;
    // For a profile, each to-many set is emptied; the member list has to be complete first, so an
    // unread set is loaded from the store.
    for (std::size_t i = 0; i < object.sets_.size(); ++i) {
        // Every member must let go of the profile, also those not read yet.
        if (!object.sets_[i].loaded) loadSet(object.entity(), object.primaryKey(), i);
        for (ManagedObject* member : object.sets_[i].members) {
            // Clearing the member's profile and marking it changed makes the next save write a
            // NULL profile key for its row.
            member->profile_ = nullptr;
            objectDidChange(*member);
        }
        object.sets_[i].members.clear();
    }
    object.unlink();
    // An Inserted or Updated object is already in changed_ and keeps its single entry; an Inserted
    // object deleted now stays listed, but write skips it because its key is negative.
    if (object.state_ == State::Clean) changed_.push_back(&object);
    object.state_ = State::Deleted;
}

void ManagedObjectContext::objectDidChange(ManagedObject& object) {
    // Every object that is not Clean is already in changed_, so only the first change of a clean
    // object lists it, and a Deleted object stays Deleted.
    if (object.state_ != State::Clean) return;
    object.state_ = State::Updated;
    changed_.push_back(&object);
}

void ManagedObjectContext::save() {
    // With nothing pending, save succeeds without touching the store, even when there is no
    // database.
    if (changed_.empty()) return;
    if (!database_) throw SqliteDatabase::Error("the store is not open", SQLITE_CANTOPEN);
    // New profiles first: rows inserted with them point at the key they get.
    std::vector<ManagedObject*> order = changed_;
    // stable_partition moves inserted profiles to the front and keeps the order within each group.
    // For example, changed_ = [record R (Inserted, profile P), P (Inserted)] becomes [P, R], so
    // P's insert records its new key in assigned before R's insert binds it.
    std::stable_partition(order.begin(), order.end(), [this](const ManagedObject* object) {
        return object->state_ == State::Inserted && &object->entity() == &model_.profileEntity();
    });
    AssignedKeys assigned;
    {
        // If write throws, the block is left without commit(); changed_, the states and the keys
        // are untouched because they change only after the commit.
        SqliteDatabase::Transaction transaction(*database_);
        for (ManagedObject* object : order) write(*object, assigned);
        transaction.commit();
    }
    // SQLite may give a new row the key of a row deleted in the same transaction: the deleted
    // objects leave the registry before the new ones take their keys.
    for (ManagedObject* object : changed_) {
        if (object->state_ == State::Deleted) {
            // Erasing destroys the object the registry owns, so any pointer or reference to a
            // deleted object ends here.
            objects_[object->entity().index].erase(object->primaryKey());
        } else {
            // Inserted and Updated objects now match their rows.
            object->state_ = State::Clean;
        }
    }
    changed_.clear();
    // Rekeying comes after the erasures so that a key SQLite reused is free in the registry;
    // const_cast is needed only because AssignedKeys stores const pointers.
    for (const auto& [object, key] : assigned) rekey(const_cast<ManagedObject&>(*object), key);
}

void ManagedObjectContext::write(ManagedObject& object, AssignedKeys& assigned) {
    // An object deleted before it was ever written has no row.
    if (object.state_ == State::Deleted && object.primaryKey() < 0) return;
    const EntityDescription& entity = object.entity();
    const EntitySql& sql = sql_[entity.index];
    // Inserted objects get the INSERT, Updated ones the UPDATE and Deleted ones the DELETE of
    // their entity.
    const std::string& text =
        object.state_ == State::Inserted ? sql.insert : object.state_ == State::Updated ? sql.update : sql.remove;
    SqliteDatabase::Statement statement = database_->prepare(text);
    // SQLite parameters are 1-based, and the bind order follows valueColumnsOf: profile key, then
    // the values.
    int index = 1;
    if (object.state_ != State::Deleted) {
        if (entity.hasProfile()) {
            // Left default when the object has no profile.
            Value profileKey;
            if (const ManagedObject* profile = object.profile_) {
                const auto found = assigned.find(profile);
                // A profile inserted earlier in this transaction still has its temporary key, so
                // its new row id is taken from assigned.
                profileKey = found == assigned.end() ? profile->primaryKey() : found->second;
            }
            statement.bind(index++, profileKey);
        }
        for (const Value& value : object.values_) statement.bind(index++, value);
    }
    // The key fills the trailing WHERE "pk" = ? of UPDATE and DELETE, and is the only parameter
    // for DELETE.
    if (object.state_ != State::Inserted) statement.bind(index++, object.primaryKey());
    statement.run();
    // The object keeps its temporary key until save rekeys it after the commit, so a failed
    // transaction leaves the registry as it was.
    if (object.state_ == State::Inserted) assigned.emplace(&object, database_->lastInsertRowid());
}

void ManagedObjectContext::rekey(ManagedObject& object, std::int64_t primaryKey) {
    Registry& registry = objects_[object.entity().index];
    // Extracting the node and changing its key moves the owned object to its new key without
    // destroying it.
    auto node = registry.extract(object.primaryKey());
    node.key() = primaryKey;
    registry.insert(std::move(node));
    object.primaryKey_ = primaryKey;
}

std::vector<ManagedObject*> ManagedObjectContext::fetch(const EntityDescription& entity,
                                                        const Predicate* predicate, const ManagedObject* owner) {
    // Only an entity with a profile column can be filtered by owner.
    if (owner && !entity.hasProfile()) throw std::invalid_argument(entity.name + " has no relationship profile");
    std::vector<ManagedObject*> result;
    // Without a database only pending objects are searched.
    if (database_) {
        std::vector<std::string> conditions;
        std::vector<Value> arguments;
        if (owner) {
            // Matches the owner's current key; a new owner with a negative key finds no stored
            // rows, only pending members through the loop over changed_ below.
            conditions.push_back("\"profile\" = ?");
            arguments.emplace_back(owner->primaryKey());
        }
        if (predicate) {
            // Throws std::invalid_argument for an attribute the entity lacks before any query
            // runs.
            auto sql = predicate->sql(entity);
            conditions.push_back("(" + sql.text + ")");
            arguments.insert(arguments.end(), sql.arguments.begin(), sql.arguments.end());
        }
        // With an owner and the predicate "weight > %@" this gives WHERE "profile" = ? AND
        // (("weight" > ?)), with the arguments [owner key, coerced weight].
        const std::string where = conditions.empty() ? std::string() : " WHERE " + joined(conditions, " AND ");
        auto rows = queryRows(entity, where, arguments);
        if (entity.hasProfile()) {
            // A record is linked to its profile as it is loaded.
            std::vector<std::int64_t> profileKeys;
            for (const Row& row : rows) {
                // Only profiles of rows that will become new objects are loaded; an already
                // registered row is returned as it is by materialize and is not linked again.
                if (!row.profileKey || registered(entity, row.primaryKey) ||
                    registered(model_.profileEntity(), *row.profileKey)) {
                    continue;
                }
                // Linear de-duplication, so each profile is queried once.
                if (std::find(profileKeys.begin(), profileKeys.end(), *row.profileKey) == profileKeys.end()) {
                    profileKeys.push_back(*row.profileKey);
                }
            }
            // Registering the profiles first lets materialize link each new record as it is
            // created.
            loadProfiles(profileKeys);
        }
        // Reserving once avoids repeated rehashing while the rows are added.
        objects_[entity.index].reserve(objects_[entity.index].size() + rows.size());
        for (Row& row : rows) {
            ManagedObject& object = materialize(entity, row);
            // Only Clean objects come from the rows. An Inserted or Updated object is judged on
            // its current values in the loop below, and a Deleted one is left out; this also keeps
            // an object from appearing twice.
            if (object.state_ == State::Clean) result.push_back(&object);
        }
    } else if (predicate) {
        predicate->sql(entity);  // the same checks of the attribute names as with a store
    }
    // Pending objects are matched in memory, so an unsaved edit decides whether an object matches,
    // whatever its row still says.
    for (ManagedObject* object : changed_) {
        if (&object->entity() == &entity && object->state_ != State::Deleted && (!owner || object->profile_ == owner) &&
            (!predicate || predicate->evaluate(*object))) {
            result.push_back(object);
        }
    }
    return result;
}

std::vector<ManagedObjectContext::Row> ManagedObjectContext::queryRows(const EntityDescription& entity,
                                                                       const std::string& where,
                                                                       const std::vector<Value>& arguments) {
    SqliteDatabase::Statement statement = database_->prepare(sql_[entity.index].select + where);
    for (std::size_t i = 0; i < arguments.size(); ++i) statement.bind(static_cast<int>(i + 1), arguments[i]);
    // Column 0 is the key and column 1 the profile key when the entity has one, so the attributes
    // start at 2 or 1.
    const int firstAttribute = entity.hasProfile() ? 2 : 1;
    std::vector<Row> rows;
    while (statement.step()) {
        Row row{statement.columnInt(0), std::nullopt, {}};
        // A NULL profile column leaves profileKey empty.
        if (entity.hasProfile() && !statement.isNull(1)) row.profileKey = statement.columnInt(1);
        row.values.reserve(entity.attributes.size());
        for (std::size_t i = 0; i < entity.attributes.size(); ++i) {
            row.values.push_back(statement.columnValue(firstAttribute + static_cast<int>(i)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

ManagedObject* ManagedObjectContext::registered(const EntityDescription& entity, std::int64_t primaryKey) const {
    const Registry& registry = objects_[entity.index];
    const auto found = registry.find(primaryKey);
    // Null when no object is registered under the key.
    return found == registry.end() ? nullptr : found->second.get();
}

ManagedObject& ManagedObjectContext::materialize(const EntityDescription& entity, Row& row) {
    // A registered object wins and the row's values are dropped, so reading never overwrites
    // unsaved edits.
    if (ManagedObject* existing = registered(entity, row.primaryKey)) return *existing;
    // The row's values are moved out; the row must not be read again.
    auto object = std::make_unique<ManagedObject>(entity, *this, row.primaryKey, std::move(row.values), State::Clean);
    ManagedObject& loaded = *object;
    objects_[entity.index].emplace(row.primaryKey, std::move(object));
    if (row.profileKey) {
        ManagedObject* profile = registered(model_.profileEntity(), *row.profileKey);
        // A record is linked only to a registered profile that is not deleted; otherwise it is
        // left without one.
        if (profile && profile->state_ != State::Deleted) loaded.link(profile);
    }
    return loaded;
}

void ManagedObjectContext::loadProfiles(const std::vector<std::int64_t>& profileKeys) {
    const EntityDescription& profileEntity = model_.profileEntity();
    for (std::int64_t key : profileKeys) {
        // One query per key; a key without a row registers nothing.
        auto rows = queryRows(profileEntity, " WHERE \"pk\" = ?", {Value(key)});
        for (Row& row : rows) materialize(profileEntity, row);
    }
}

void ManagedObjectContext::loadSet(const EntityDescription& profileEntity, std::int64_t profileKey, std::size_t set) {
    // Precondition: the profile is registered, because the result is dereferenced without a check.
    ManagedObject& profile = *registered(profileEntity, profileKey);
    const EntityDescription& destination = *model_.entity(profileEntity.toMany[set].destination);
    std::vector<ManagedObject*> members;
    std::unordered_set<const ManagedObject*> seen;
    // The stored rows as this context sees them: an object moved to another profile or
    // deleted here is no member, whatever the file still says.
    auto rows = queryRows(destination, " WHERE \"profile\" = ?", {Value(profileKey)});
    objects_[destination.index].reserve(objects_[destination.index].size() + rows.size());
    members.reserve(rows.size());
    for (Row& row : rows) {
        ManagedObject& object = materialize(destination, row);
        // A stored row counts only if this context's object still points at the profile and is not
        // deleted; seen keeps each object once.
        if (object.profile_ == &profile && object.state_ != State::Deleted && seen.insert(&object).second) {
            members.push_back(&object);
        }
    }
    // Adds pending objects moved into the profile or inserted with it; seen skips those already
    // taken from the rows.
    for (ManagedObject* object : changed_) {
        if (&object->entity() == &destination && object->profile_ == &profile && object->state_ != State::Deleted &&
            seen.insert(object).second) {
            members.push_back(object);
        }
    }
    // Marking the set loaded keeps deleteObject from reading it again.
    profile.sets_[set] = {.loaded = true, .members = std::move(members)};
}

}  // namespace zv::data

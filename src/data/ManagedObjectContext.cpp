#include "data/ManagedObjectContext.h"

#include <algorithm>

namespace zv::data {
namespace {

using State = ManagedObject::State;

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::vector<std::string> columnsOf(const EntityDescription& entity) {
    std::vector<std::string> columns{quoted("pk")};
    if (entity.hasProfile()) columns.push_back(quoted(std::string(EntityModel::kProfileRelationship)));
    for (const auto& attribute : entity.attributes) columns.push_back(quoted(attribute.name));
    return columns;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

ManagedObjectContext::ManagedObjectContext(const EntityModel& model, SqliteDatabase* database)
    : model_(model), database_(database), objects_(model.entities().size()), nextKey_(model.entities().size(), 1) {
    for (const auto& entity : model.entities()) {
        const auto columns = columnsOf(entity);
        const std::string table = quoted(entity.name);
        std::vector<std::string> placeholders(columns.size(), "?");
        std::vector<std::string> assignments;
        for (std::size_t i = 1; i < columns.size(); ++i) assignments.push_back(columns[i] + " = ?");
        sql_.push_back({
            .select = "SELECT " + joined(columns, ", ") + " FROM " + table,
            .insert = "INSERT INTO " + table + " (" + joined(columns, ", ") + ") VALUES (" +
                      joined(placeholders, ", ") + ")",
            .update = "UPDATE " + table + " SET " + joined(assignments, ", ") + " WHERE \"pk\" = ?",
            .remove = "DELETE FROM " + table + " WHERE \"pk\" = ?",
        });
        if (database_) {
            nextKey_[entity.index] = database_->queryInt("SELECT IFNULL(MAX(\"pk\"), 0) FROM " + table) + 1;
        }
    }
}

ManagedObject& ManagedObjectContext::insertNewObject(const EntityDescription& entity) {
    const std::int64_t key = nextKey_[entity.index]++;
    auto object = std::make_unique<ManagedObject>(entity, *this, key, std::vector<Value>{}, State::Inserted);
    ManagedObject& inserted = *object;
    objects_[entity.index].emplace(key, std::move(object));
    changed_.push_back(&inserted);
    return inserted;
}

void ManagedObjectContext::deleteObject(ManagedObject& object) {
    if (object.state_ == State::Deleted) return;
    for (auto& set : object.sets_) {
        for (ManagedObject* member : set) {
            member->profile_ = nullptr;
            objectDidChange(*member);
        }
        set.clear();
    }
    object.unlink();
    if (object.state_ == State::Clean) changed_.push_back(&object);
    object.state_ = State::Deleted;
}

void ManagedObjectContext::objectDidChange(ManagedObject& object) {
    if (object.state_ != State::Clean) return;
    object.state_ = State::Updated;
    changed_.push_back(&object);
}

void ManagedObjectContext::save() {
    if (changed_.empty()) return;
    if (!database_) throw SqliteDatabase::Error("the store is not open", SQLITE_CANTOPEN);
    database_->execute("BEGIN IMMEDIATE");
    try {
        for (ManagedObject* object : changed_) write(*object);
        database_->execute("COMMIT");
    } catch (const SqliteDatabase::Error&) {
        try {
            database_->execute("ROLLBACK");
        } catch (const SqliteDatabase::Error&) {
            // The failed statement may already have ended the transaction.
        }
        throw;
    }
    for (ManagedObject* object : changed_) {
        if (object->state_ == State::Deleted) {
            objects_[object->entity().index].erase(object->primaryKey());
        } else {
            object->state_ = State::Clean;
        }
    }
    changed_.clear();
}

void ManagedObjectContext::write(ManagedObject& object) {
    const EntityDescription& entity = object.entity();
    const EntitySql& sql = sql_[entity.index];
    const std::string& text =
        object.state_ == State::Inserted ? sql.insert : object.state_ == State::Updated ? sql.update : sql.remove;
    SqliteDatabase::Statement statement = database_->prepare(text);
    int index = 1;
    if (object.state_ == State::Inserted) statement.bind(index++, object.primaryKey());
    if (object.state_ != State::Deleted) {
        if (entity.hasProfile()) {
            statement.bind(index++, object.profile_ ? Value(object.profile_->primaryKey()) : Value());
        }
        for (const Value& value : object.values_) statement.bind(index++, value);
    }
    if (object.state_ != State::Inserted) statement.bind(index++, object.primaryKey());
    statement.run();
}

std::vector<ManagedObject*> ManagedObjectContext::fetch(const EntityDescription& entity,
                                                        const Predicate* predicate) {
    std::vector<ManagedObject*> result;
    if (database_) {
        std::string where;
        std::vector<Value> arguments;
        if (predicate) {
            auto sql = predicate->sql(entity);
            where = " WHERE " + sql.text;
            arguments = std::move(sql.arguments);
        }
        auto rows = queryRows(entity, where, arguments);
        if (entity.hasProfile()) {
            // A record is loaded together with its whole profile, so that the profile's
            // sets are always complete.
            std::vector<std::int64_t> profileKeys;
            for (const Row& row : rows) {
                if (!row.profileKey || registered(entity, row.primaryKey) ||
                    registered(model_.profileEntity(), *row.profileKey)) {
                    continue;
                }
                if (std::find(profileKeys.begin(), profileKeys.end(), *row.profileKey) == profileKeys.end()) {
                    profileKeys.push_back(*row.profileKey);
                }
            }
            loadProfiles(profileKeys);
        }
        objects_[entity.index].reserve(objects_[entity.index].size() + rows.size());
        for (Row& row : rows) {
            ManagedObject& object = materialize(entity, row);
            if (object.state_ == State::Clean) result.push_back(&object);
        }
    } else if (predicate) {
        predicate->sql(entity);  // the same checks of the attribute names as with a store
    }
    for (ManagedObject* object : changed_) {
        if (&object->entity() == &entity && object->state_ != State::Deleted &&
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
    const int firstAttribute = entity.hasProfile() ? 2 : 1;
    std::vector<Row> rows;
    while (statement.step()) {
        Row row{statement.columnInt(0), std::nullopt, {}};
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
    return found == registry.end() ? nullptr : found->second.get();
}

ManagedObject& ManagedObjectContext::materialize(const EntityDescription& entity, Row& row) {
    if (ManagedObject* existing = registered(entity, row.primaryKey)) return *existing;
    auto object = std::make_unique<ManagedObject>(entity, *this, row.primaryKey, std::move(row.values), State::Clean);
    ManagedObject& loaded = *object;
    objects_[entity.index].emplace(row.primaryKey, std::move(object));
    if (row.profileKey) {
        ManagedObject* profile = registered(model_.profileEntity(), *row.profileKey);
        if (profile && profile->state_ != State::Deleted) loaded.link(profile);
    }
    if (&entity == &model_.profileEntity()) loadSets(loaded);
    return loaded;
}

void ManagedObjectContext::loadProfiles(const std::vector<std::int64_t>& profileKeys) {
    const EntityDescription& profileEntity = model_.profileEntity();
    for (std::int64_t key : profileKeys) {
        auto rows = queryRows(profileEntity, " WHERE \"pk\" = ?", {Value(key)});
        for (Row& row : rows) materialize(profileEntity, row);
    }
}

void ManagedObjectContext::loadSets(ManagedObject& profile) {
    const auto& relationships = profile.entity().toMany;
    for (std::size_t set = 0; set < relationships.size(); ++set) {
        const EntityDescription& destination = *model_.entity(relationships[set].destination);
        auto rows = queryRows(destination, " WHERE \"profile\" = ?", {Value(profile.primaryKey())});
        objects_[destination.index].reserve(objects_[destination.index].size() + rows.size());
        profile.sets_[set].reserve(rows.size());
        for (Row& row : rows) materialize(destination, row);
    }
}

}  // namespace zv::data

#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/EntityModel.h"
#include "data/ManagedObject.h"
#include "data/ManagedObjectContext.h"
#include "data/Predicate.h"
#include "data/SqliteDatabase.h"
#include "data/Value.h"

namespace zv::data {

// The on-device object store: one SQLite file with the "Zelvan_Fitness" entity model,
// and the one context in which its objects are fetched, changed and committed.
class ZVDataModel {
public:
    static constexpr std::string_view kShareStoreName = "Zelvan_Fitness.sqlite";
    static constexpr std::string_view kMemoryStoreName = "Zelvan_Fitness.memory";
    static constexpr std::string_view kStoreTypeSQLite = "SQLite";

    // Opens the store file in the directory, creating it when missing and migrating one
    // written by an earlier schema. A damaged file is moved aside and replaced by an empty
    // store; one written by a newer schema is left untouched. If no store can be opened
    // the instance still works in memory, and every commit fails.
    ZVDataModel(std::string directory, std::string storeName, std::string storeType);
    ZVDataModel(const ZVDataModel&) = delete;
    ZVDataModel& operator=(const ZVDataModel&) = delete;

    // The process-wide instances, created on first request.
    static ZVDataModel& dataModelShareInstance(const std::string& directory);
    static ZVDataModel& dataModelMemoryInstance(const std::string& directory);
    // Discards the shared instance (after sign-out), so the next request opens afresh.
    static void releaseShareInstance();

    const std::string& storeName() const { return storeName_; }
    const std::string& storeType() const { return storeType_; }
    // Nothing after deleteData.
    ManagedObjectContext* managedObjectContext() { return managedObjectContext_.get(); }
    const EntityModel& managedObjectModel() const { return managedObjectModel_; }
    // Nothing when no store is open.
    SqliteDatabase* persistentStoreCoordinator() { return persistentStoreCoordinator_.get(); }
    const std::string& applicationDocumentsDirectory() const { return directory_; }

    // False when no store could be opened for reading and writing: nothing can be saved.
    bool isOpen() const { return persistentStoreCoordinator_ != nullptr; }
    // What the user should be told when opening was not clean, as a sentence: a damaged
    // file moved aside (the new store is open), a store of a newer version left untouched,
    // or a store that cannot be opened at all.
    const std::optional<std::string>& openProblem() const { return openProblem_; }
    // Why the last commit failed; nothing once one succeeds. The failed changes stay pending.
    const std::optional<std::string>& lastSaveError() const { return lastSaveError_; }

    ManagedObject* createManagedObjectByName(std::string_view entity);
    void saveContext();

    std::vector<ManagedObject*> fetchProfile();
    std::vector<ManagedObject*> fectchAllFromEntity(std::string_view entity);
    std::vector<ManagedObject*> fectchAllRecordFromEntity(std::string_view entity);
    std::vector<ManagedObject*> fectchArrayFromEntity(std::string_view entity, const Predicate& predicate);
    // Only the matching members of the profile's set of that entity, found by the index on
    // the profile: what filtering the set would give, without reading all of it.
    std::vector<ManagedObject*> fectchArrayFromEntity(std::string_view entity, const Predicate& predicate,
                                                      const ManagedObject& profile);
    ManagedObject* getMO(std::string_view entity, const Predicate& predicate);
    // Sorted by caseDate ascending; nothing (not an empty list) when none matches.
    std::optional<std::vector<ManagedObject*>> fectchRecordInEntity(std::string_view entity,
                                                                    const Predicate& predicate);
    std::int64_t countAttributeInEntity(std::string_view entity, const Predicate& predicate,
                                        std::string_view attribute);

    void submitNewRecordToEntity(std::string_view entity, const ValueDictionary& dataDic);
    void submitADDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                    const ValueDictionary& dataDic);
    void submitAMDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                    const ValueDictionary& dataDic);
    void submitSDDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                    const ValueDictionary& dataDic);
    void submitSMDByConfirmToEntity(std::string_view entity, const Predicate& confirmPredicate,
                                    const ValueDictionary& dataDic);
    void submitUpLoadLogByConfirmToEntity(std::string_view entity, const ValueDictionary& dataDic);

    // Drops the context, closes the store and deletes "Zelvan_Fitness.sqlite" with its
    // -wal and -shm files from the documents directory.
    void deleteData();

private:
    const EntityDescription& entityNamed(std::string_view entity) const;
    void openStore();
    void recoverDamaged(const std::string& path, const SqliteDatabase::Error& damage);
    // Opens, checks and migrates the file and binds a new context to it; throws on failure.
    void attach(const std::string& path);
    std::vector<ManagedObject*> fetch(std::string_view entity, const Predicate* predicate,
                                      const ManagedObject* owner = nullptr);
    // The failure, or nothing when the changes were written.
    std::optional<SqliteDatabase::Error> commit();
    void overwrite(ManagedObject& object, const ValueDictionary& dataDic);
    void upsert(std::string_view entity, const Predicate& confirmPredicate, const ValueDictionary& dataDic,
                std::initializer_list<std::string_view> summed, const char* newLog, const char* modifyLog);

    std::string directory_;
    std::string storeName_;
    std::string storeType_;
    const EntityModel& managedObjectModel_;
    // Declared before the context, which keeps a pointer to it.
    std::unique_ptr<SqliteDatabase> persistentStoreCoordinator_;
    std::unique_ptr<ManagedObjectContext> managedObjectContext_;
    std::optional<std::string> openProblem_;
    std::optional<std::string> lastSaveError_;
};

// The process-wide instances; nothing until created.
ZVDataModel* zvDataModelShareInstance();
ZVDataModel* zvDataModelMemoryInstance();

}  // namespace zv::data

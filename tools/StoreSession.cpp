/*
 * Opens a data directory's shared store and current account for the tool's commands, and takes
 * them down in reverse order. The constructor resolves the directory, then opens the store, then
 * loads the account and installs it as current. The destructor clears the current account first.
 * The Release member is declared first, so it is destroyed last, and it releases the shared store
 * and the directory setting even when construction throws part way.
 */
#include "StoreSession.h"

#include <cstdio>

#include "EnvironmentError.h"
#include "MotionRun.h"
#include "platform/Paths.h"

namespace zv::tool {
namespace {

// A given directory is created if needed and set as the documents directory before the store
// opens. Without one, the platform default is used, and having no default is an EnvironmentError.
std::string resolve(const std::optional<std::string>& directory) {
    if (directory) {
        if (!platform::Paths::createDirectories(*directory)) {
            throw EnvironmentError("cannot create the data directory " + *directory);
        }
        platform::Paths::setDocumentsDirectory(*directory);
        return *directory;
    }
    auto documents = platform::Paths::documentsDirectory();
    if (!documents) throw EnvironmentError("no data directory: set HOME or XDG_DATA_HOME, or pass --data DIR");
    return *documents;
}

data::ZVDataModel& openStore(const std::string& directory) {
    data::ZVDataModel& store = data::ZVDataModel::dataModelShareInstance(directory);
    const auto& problem = store.openProblem();
    // The problem text is read before the open check: on a closed store it becomes the error
    // message, and on an open store it is only a notice on stderr.
    if (!store.isOpen()) {
        throw EnvironmentError(problem.value_or("the store in " + directory + " cannot be opened"));
    }
    if (problem) std::fprintf(stderr, "zelvan: %s\n", problem->c_str());
    return store;
}

}  // namespace

StoreSession::Release::~Release() {
    data::ZVDataModel::releaseShareInstance();
    platform::Paths::setDocumentsDirectory(std::nullopt);
}

StoreSession::StoreSession(const std::optional<std::string>& directory)
    : directory_(resolve(directory)), store_(&openStore(directory_)) {
    account_ = std::make_unique<data::ZVAccount>(*store_);
    account_->fetchProfile();
    data::setZvCurrentAccount(account_.get());
}

StoreSession::~StoreSession() { data::setZvCurrentAccount(nullptr); }

data::ZVProfile StoreSession::profile() const {
    data::ZVProfile profile = account_->profile();
    // Without a stored profile, the account's profile gets the meters' default weight, walk
    // length, run length and mode.
    if (profileStored()) return profile;
    const MeterProfile defaults;
    profile.weightP = defaults.weightKg;
    profile.walkLengthP = defaults.walkLengthCm;
    profile.runLengthP = defaults.runLengthCm;
    profile.mode = defaults.mode;
    return profile;
}

void StoreSession::ensureProfile() {
    if (!profileStored()) account_->saveProfile(profile());
}

void StoreSession::requireSaved() {
    const data::ManagedObjectContext* context = store_->managedObjectContext();
    // No context, or no pending changes, means the last save went through.
    if (!context || !context->hasChanges()) return;
    throw EnvironmentError("the store in " + directory_ + " could not be saved: " +
                           store_->lastSaveError().value_or("reason unknown"));
}

void StoreSession::eraseStore() {
    // The current account is cleared before the account is destroyed, so nothing points at a freed
    // account; the check that the file is gone is the only proof that deletion worked.
    data::setZvCurrentAccount(nullptr);
    account_.reset();
    store_->deleteData();
    const std::string file = directory_ + "/" + std::string(data::ZVDataModel::kShareStoreName);
    if (platform::Paths::exists(file)) throw EnvironmentError("the store " + file + " could not be deleted");
}

}  // namespace zv::tool

#include "StoreSession.h"

#include "MotionRun.h"
#include "UsageError.h"
#include "platform/Paths.h"

namespace zv::tool {
namespace {

std::string resolve(const std::optional<std::string>& directory) {
    if (directory) {
        if (!platform::Paths::createDirectories(*directory)) {
            throw UsageError("cannot create the data directory " + *directory);
        }
        platform::Paths::setDocumentsDirectory(*directory);
        return *directory;
    }
    auto documents = platform::Paths::documentsDirectory();
    if (!documents) throw UsageError("no data directory: set HOME or XDG_DATA_HOME, or pass --data DIR");
    return *documents;
}

}  // namespace

StoreSession::StoreSession(const std::optional<std::string>& directory)
    : directory_(resolve(directory)), store_(&data::ZVDataModel::dataModelShareInstance(directory_)) {
    account_ = std::make_unique<data::ZVAccount>(*store_);
    account_->fetchProfile();
    data::setZvCurrentAccount(account_.get());
}

StoreSession::~StoreSession() {
    data::setZvCurrentAccount(nullptr);
    account_.reset();
    data::ZVDataModel::releaseShareInstance();
    platform::Paths::setDocumentsDirectory(std::nullopt);
}

data::ZVProfile StoreSession::profile() const {
    data::ZVProfile profile = account_->profile();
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

}  // namespace zv::tool

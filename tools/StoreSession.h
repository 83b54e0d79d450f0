#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Arguments.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "data/ZVProfile.h"

namespace zv::tool {

// The option of every command that works on a store.
inline const Option kDataOption{"data", "DIR", "the data directory (default $XDG_DATA_HOME/zelvan-fitness)"};

// The store of a data directory opened as the app opens it at start: the shared store
// and the current account loaded from it. Closing releases both, as a process ending would.
// A store that cannot be opened for reading and writing is an EnvironmentError saying why;
// a notice about one that was opened (a damaged file moved aside) goes to stderr.
class StoreSession {
public:
    // `directory` nothing: the app's own data directory.
    explicit StoreSession(const std::optional<std::string>& directory);
    ~StoreSession();
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    data::ZVDataModel& store() { return *store_; }
    data::ZVAccount& account() { return *account_; }
    const std::string& directory() const { return directory_; }
    bool profileStored() const { return account_->profileMO() != nullptr; }
    // The stored profile, or else the one ensureProfile would store: the meters' default
    // body values, so that what is shown is what tracking will use.
    data::ZVProfile profile() const;
    // Stores the default profile when the store has none, so that records have an owner.
    void ensureProfile();
    // For a writing command after its last save: an EnvironmentError with the reason when
    // changes are still pending because saving failed.
    void requireSaved();
    // Signs out as the app does: lets go of the account, then deletes the store's files.
    // Only directory() may be used afterwards. An EnvironmentError when the store stays.
    void eraseStore();

private:
    // Releases the shared store and the data directory setting, also when opening fails
    // half-way, so that the process (or the next test) starts clean.
    struct Release {
        ~Release();
    };

    Release release_;
    std::string directory_;
    data::ZVDataModel* store_;
    std::unique_ptr<data::ZVAccount> account_;
};

}  // namespace zv::tool

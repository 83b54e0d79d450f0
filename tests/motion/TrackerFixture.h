#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/ScopedEnv.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "motion/ZVBusinessFuction.h"
#include "motion/ZVFitnessTrackerManager.h"
#include "platform/LocalTime.h"
#include "platform/ManualRunLoop.h"

namespace zv::motion::testing {

// A signed-in account on a shared store in a temporary directory, a manual main run loop
// in Berlin time, and the tracker manager created on demand.
class TrackerTest : public ::testing::Test {
protected:
    TrackerTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-tracker-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        directory = pattern;
        openAccount();
        data::ZVProfile profile;
        profile.email = "lin@example.com";
        profile.weightP = 60;
        profile.walkLengthP = 70;
        profile.runLengthP = 100;
        profile.sport_upload_date = loop.now() - std::chrono::hours(24 * 30);
        account->saveProfile(profile);
    }
    ~TrackerTest() override {
        closeAccount();
        std::filesystem::remove_all(directory);
    }

    // What a process finds at start: the shared store, an account loaded from it.
    void openAccount() {
        account = std::make_unique<data::ZVAccount>(data::ZVDataModel::dataModelShareInstance(directory));
        account->fetchProfile();
        data::setZvCurrentAccount(account.get());
    }
    // What the process leaves behind when it ends.
    void closeAccount() {
        ZVFitnessTrackerManager::releaseShareInstance();
        data::setZvCurrentAccount(nullptr);
        account.reset();
        data::ZVDataModel::releaseShareInstance();
    }
    std::vector<data::ADByMins> stored() {
        return ZVBusinessFuction::recordsInRange(*data::zvDataModelShareInstance(), platform::Date::min(),
                                                 platform::Date::max());
    }
    ZVFitnessTrackerManager& tracker() { return ZVFitnessTrackerManager::shareInstance(); }

    zv::testing::ScopedEnv zone{"TZ", "Europe/Berlin"};
    platform::ManualRunLoop loop{platform::composeLocal(2011, 5, 11, 12, 0)};
    platform::ScopedMainRunLoop installed{loop};
    std::string directory;
    std::unique_ptr<data::ZVAccount> account;
};

}  // namespace zv::motion::testing

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/LiveService.h"
#include "webclient/Recorders.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "platform/Alerts.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "webclient/ServiceAddress.h"
#include "webclient/ZVAPIAdapter.h"

namespace zv::webclient::testing {

// A private documents directory (the user defaults live there) pointing the client at a
// live service, with the log and the alerts recorded.
class WebClientTest : public ::testing::Test {
protected:
    WebClientTest()
        : documents_(zv::testing::LiveService::makeDirectory("zv-webclient-XXXXXX")),
          scopedDocuments_(documents_),
          logSink_([this](std::string_view line) {
              std::lock_guard lock(logMutex_);
              log_.emplace_back(line);
          }),
          alertScope_(alerts) {
        ServiceAddress::setBaseAddress(service.address());
    }
    ~WebClientTest() override {
        data::setZvCurrentAccount(nullptr);
        account_.reset();
        store_.reset();
        std::filesystem::remove_all(documents_);
    }

    // Whether a line of the log (the client's, or the service's from its threads) holds the text.
    bool logged(std::string_view text) {
        std::lock_guard lock(logMutex_);
        for (const auto& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // A member registered through the client, as the sign-up screen does.
    void registerMember(const std::string& email, const std::string& password, const std::string& name) {
        ZVAPIAdapter adapter;
        RecordingRequestDelegate delegate;
        adapter.setApiRequestDelegate(&delegate);
        adapter.zvAPIRegisterAccountOnZeelvanNet(
            {{"email", email}, {"password", password}, {"name", name}, {"sex", "1"}, {"height", "170"}, {"weight", "60"}});
        ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() > 0; }));
        ASSERT_EQ(adapter.requestStatus(), 1) << (delegate.finished.empty() ? "" : delegate.finished[0]);
    }

    // Makes the member the signed-in account, as the sign-in screen leaves it.
    // Each member has a store of their own in the documents directory.
    data::ZVAccount& signIn(const std::string& email, const std::string& password) {
        account_.reset();
        store_ = std::make_unique<data::ZVDataModel>(documents_, email + ".sqlite", "SQLite");
        account_ = std::make_unique<data::ZVAccount>(*store_);
        account_->setEmail(email, password);
        data::ZVProfile profile;
        profile.email = email;
        account_->saveProfile(profile);
        data::setZvCurrentAccount(account_.get());
        return *account_;
    }

    zv::testing::LiveService service;
    zv::testing::LiveRunLoop loop;
    RecordedAlerts alerts;

private:
    std::string documents_;
    std::unique_ptr<data::ZVDataModel> store_;
    std::unique_ptr<data::ZVAccount> account_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    platform::ScopedDocumentsDirectory scopedDocuments_;
    platform::ScopedLogSink logSink_;
    platform::ScopedAlertPresenter alertScope_;
};

}  // namespace zv::webclient::testing

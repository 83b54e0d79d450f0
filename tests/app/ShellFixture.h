#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/QtAlertPresenter.h"
#include "app/QtRunLoop.h"
#include "app/Zelvan_FitnessAppDelegate.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "motion/ZVFitnessTrackerManager.h"
#include "platform/Alerts.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/StringTable.h"
#include "webclient/ServiceAddress.h"

namespace zv::testing {

// Where a picture of a screen goes, named by the process's language, the window's size and
// what it shows; the directory is made when missing.
inline QString screenshotPath(const QSize& size, const QString& name) {
    QDir().mkpath(ZV_SCREENSHOT_DIR);
    return QString(ZV_SCREENSHOT_DIR "/%1-%2x%3-%4.png")
        .arg(QString::fromStdString(platform::StringTable::languageFromEnvironment()))
        .arg(size.width())
        .arg(size.height())
        .arg(name);
}

// Pictures of the window at a phone's and a desktop's size. `atSize` runs once the window
// has its size, for what is placed by it (a toast).
inline void saveWindowPictures(QWidget& window, const QString& name, const std::function<void()>& atSize = {}) {
    for (const QSize size : {QSize(360, 720), QSize(1024, 700)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        if (atSize) atSize();
        QTest::qWait(50);
        const QString file = screenshotPath(size, name);
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    }
}

// A fresh data directory, the Qt run loop as the main loop, alerts recorded, and a service
// address where nothing answers, so the version check fails at once.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
        : directory_(makeDirectory()), documents_(directory_), loopScope_(loop_), alertScope_(alerts_) {
        webclient::ServiceAddress::setBaseAddress("http://127.0.0.1:9");
    }
    ~ShellFixture() override {
        delegate_.reset();
        motion::ZVFitnessTrackerManager::releaseShareInstance();
        data::ZVDataModel::releaseShareInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::filesystem::remove_all(directory_);
    }

    // Stores a profile as a confirmed sign-in leaves it.
    void storeSignedInProfile(const std::string& email, const std::string& username) {
        data::ZVDataModel store(directory_, std::string(data::ZVDataModel::kShareStoreName),
                                std::string(data::ZVDataModel::kStoreTypeSQLite));
        data::ZVAccount account(store);
        account.fetchProfile();
        data::ZVProfile profile = account.profile();
        profile.email = email;
        profile.username = username;
        account.saveProfile(profile);
    }

    app::Zelvan_FitnessAppDelegate& launch() {
        delegate_ = std::make_unique<app::Zelvan_FitnessAppDelegate>();
        delegate_->applicationDidFinishLaunchingWithOptions();
        alerts_.setWindow(delegate_->window());
        return *delegate_;
    }

    std::string storePath() const { return directory_ + "/" + std::string(data::ZVDataModel::kShareStoreName); }

    static std::string makeDirectory() {
        std::string path = (std::filesystem::temp_directory_path() / "zv-shell-XXXXXX").string();
        if (!::mkdtemp(path.data())) throw std::runtime_error("no temporary directory");
        return path;
    }

    std::string directory_;
    platform::ScopedDocumentsDirectory documents_;
    app::QtRunLoop loop_;
    platform::ScopedMainRunLoop loopScope_;
    app::QtAlertPresenter alerts_;
    platform::ScopedAlertPresenter alertScope_;
    std::unique_ptr<app::Zelvan_FitnessAppDelegate> delegate_;
};

}  // namespace zv::testing

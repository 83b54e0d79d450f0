#pragma once

#include <QObject>
#include <QPointer>
#include <QStackedLayout>
#include <QWidget>

#include <memory>

#include "app/IdleInhibitor.h"
#include "app/TabBarController.h"
#include "app/ZVNavigationController.h"
#include "platform/Reachability.h"
#include "platform/Subscription.h"
#include "webclient/ZVVersionCheckManager.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::data {
class ZVAccount;
}

namespace zv::app {

// The application itself: the one window, the process-wide objects in their order, the
// choice between the sign-in screen and the eight tabs, saving when the app leaves the
// front or ends, sign-out clean-up and the one-shot version check. Main thread only.
class Zelvan_FitnessAppDelegate final : public QObject, public webclient::ZelvanDelegate {
    Q_OBJECT
public:
    static constexpr int kVersionCheckDelayMilliseconds = 1000;
    static constexpr int kTabCount = 8;

    Zelvan_FitnessAppDelegate();
    ~Zelvan_FitnessAppDelegate() override;

    // The delegate the screens reach the shell through; nothing before one exists.
    static Zelvan_FitnessAppDelegate* sharedDelegate();

    bool applicationDidFinishLaunchingWithOptions();
    void displayViewController();
    void setupTabVC();
    void signIn();
    void releaseTabBar();
    void saveData();
    void clearData();
    void checkVersion();
    void reachabilityChanged();
    // Watches the host of the service address anew, after the address changed.
    void watchServiceHost();

    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;

    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    QWidget* window() const { return window_.get(); }
    TabBarController* rootTabBarController() const { return rootTabBarController_; }
    ZVNavigationController* signInNavVC() const { return signInNavVC_; }
    ZVNavigationController* workoutsNavVC() const { return workoutsNavVC_; }
    ZVNavigationController* metionsNavVC() const { return metionsNavVC_; }
    ZVNavigationController* myMessageNavVC() const { return myMessageNavVC_; }
    ZVNavigationController* findPeopleNavVC() const { return findPeopleNavVC_; }
    ZVNavigationController* aboutZelvanNavVC() const { return aboutZelvanNavVC_; }
    ZVNavigationController* setttingsNavVC() const { return setttingsNavVC_; }
    webclient::ZVVersionCheckManager* versionCheckManager() const { return versionCheckManager_.get(); }
    platform::Reachability* currentReachability() const { return currentReachability_.get(); }
    bool isInForeground() const { return inForeground_; }
    const IdleInhibitor& idleInhibitor() const { return idleInhibitor_; }

signals:
    // Sign-out has begun: whatever still talks to the service on the user's behalf stops now.
    void signingOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOnTop(QWidget* view);
    void releaseSignIn();

    std::unique_ptr<QWidget> window_;
    QStackedLayout* windowLayout_ = nullptr;
    // Owned by the window; torn down with deleteLater, as they may be asked to go from
    // inside their own callbacks.
    QPointer<TabBarController> rootTabBarController_;
    QPointer<ZVNavigationController> workoutsNavVC_, metionsNavVC_, myMessageNavVC_, findPeopleNavVC_,
        aboutZelvanNavVC_, meNavVC_, setttingsNavVC_, accountNavVC_;
    QPointer<ZVNavigationController> signInNavVC_;
    std::unique_ptr<webclient::ZVVersionCheckManager> versionCheckManager_;
    std::unique_ptr<platform::Reachability> currentReachability_;
    platform::Subscription reachabilityObservation_;
    std::unique_ptr<data::ZVAccount> account_;
    IdleInhibitor idleInhibitor_;
    bool inForeground_ = true;
};

}  // namespace zv::app

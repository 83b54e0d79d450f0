/*
 * Runs the application's life. Launching builds the window, starts watching the service host for
 * reachability and keeps the system from idling. It then opens either the sign-in screen or the
 * tab set, depending on whether the stored profile has an email. Screens are swapped in one
 * QStackedLayout on the window, and the release functions take the old set down with deleteLater.
 * The window's event filter turns minimising, hiding and showing into background and foreground
 * calls, which post notifications and save data; sign-out goes through clearData, and a version
 * check runs shortly after the tab set appears.
 */
#include "app/Zelvan_FitnessAppDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include "app/AboutZelvanViewController.h"
#include "app/AccountManagerViewController.h"
#include "app/AppResources.h"
#include "app/FindPeopleViewController.h"
#include "app/MetionsViewController.h"
#include "app/MyMessageViewController.h"
#include "app/ProfileViewController.h"
#include "app/SettingsViewController.h"
#include "app/SignInViewController.h"
#include "app/VersionOffer.h"
#include "app/WorkoutsViewController.h"
#include "data/PlistReadWrite.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "motion/ZVFitnessTrackerManager.h"
#include "platform/Alerts.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "webclient/ServiceAddress.h"

namespace zv::app {

namespace {

// Set by the latest constructor and cleared only by that same object's destructor, so
// sharedDelegate returns null once it is gone.
Zelvan_FitnessAppDelegate* sharedInstance = nullptr;

std::string documentsDirectory() {
    // When the platform gives no documents directory, the store still opens, in the temporary
    // directory, and the fallback is logged.
    if (auto directory = platform::Paths::documentsDirectory()) return *directory;
    platform::logLine("no documents directory: the store lives in the temporary directory");
    return platform::Paths::temporaryDirectory();
}

// A stack around a root screen with the tab entry of the given title key and icon.
ZVNavigationController* tabStack(QWidget* root, std::string_view titleKey, const QString& icon) {
    auto* stack = new ZVNavigationController(root);  // owned by the tab set
    stack->setTabBarItem(AppResources::text(titleKey), AppResources::icon(icon));
    return stack;
}

}  // namespace

Zelvan_FitnessAppDelegate::Zelvan_FitnessAppDelegate() {
    sharedInstance = this;
    // Quitting through the event loop saves data the same way a termination does.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &Zelvan_FitnessAppDelegate::applicationWillTerminate);
}

Zelvan_FitnessAppDelegate::~Zelvan_FitnessAppDelegate() {
    // Cancelled first, so a reachability notification cannot call into a delegate that is partly
    // torn down.
    reachabilityObservation_.cancel();
    releaseTabBar();
    window_.reset();
    versionCheckManager_.reset();
    if (currentReachability_) currentReachability_->stopNotifier();
    // The global account is cleared only while it is still this delegate's, so no pointer to the
    // deleted account is left behind.
    if (data::zvCurrentAccount() == account_.get()) data::setZvCurrentAccount(nullptr);
    if (sharedInstance == this) sharedInstance = nullptr;
}

Zelvan_FitnessAppDelegate* Zelvan_FitnessAppDelegate::sharedDelegate() { return sharedInstance; }

bool Zelvan_FitnessAppDelegate::applicationDidFinishLaunchingWithOptions() {
    watchServiceHost();
    reachabilityObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kNetworkReachabilityChangedNotification, [this] { reachabilityChanged(); });
    // Inhibited at launch; the window filter lifts it when the app goes to the background and sets
    // it again in the foreground.
    idleInhibitor_.inhibit();

    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle(AppResources::text("APP_NAME"));
    window_->setWindowIcon(AppResources::icon("app_icon"));
    window_->setMinimumSize(320, 480);
    window_->resize(360, 720);
    windowLayout_ = new QStackedLayout(window_.get());
    windowLayout_->setContentsMargins(0, 0, 0, 0);
    // The filter is how minimise, hide and show reach applicationDidEnterBackground and
    // applicationDidBecomeActive.
    window_->installEventFilter(this);
    window_->show();

    data::PlistReadWrite::GenerationFile("Me.plist");
    displayViewController();
    // Always reports success.
    return true;
}

void Zelvan_FitnessAppDelegate::displayViewController() {
    data::ZVDataModel& store = data::ZVDataModel::dataModelShareInstance(documentsDirectory());
    // The tracker reads the current account: a new one is set before the old one goes.
    auto account = std::make_unique<data::ZVAccount>(store);
    data::setZvCurrentAccount(account.get());
    account_ = std::move(account);
    account_->fetchProfile();
    // A stored email counts as signed in; an empty one sends the user to sign in.
    if (!account_->profile().email.empty()) {
        setupTabVC();
    } else {
        signIn();
    }
}

void Zelvan_FitnessAppDelegate::signIn() {
    // Both screen sets are released first, so the window's layout holds only the new sign-in
    // stack.
    releaseTabBar();
    releaseSignIn();
    auto* screen = new SignInViewController();
    signInNavVC_ = new ZVNavigationController(screen, window_.get());
    // The screen's sign-in button becomes the bar's right item; the left is left empty.
    signInNavVC_->setBarItems(screen, nullptr, screen->signInButton());
    showOnTop(signInNavVC_);
    screen->setFocus();
}

void Zelvan_FitnessAppDelegate::releaseSignIn() {
    if (!signInNavVC_) return;
    // Deleted later: a confirmed sign-in asks for the tab set from inside its own callback.
    if (windowLayout_) windowLayout_->removeWidget(signInNavVC_);
    signInNavVC_->hide();
    signInNavVC_->deleteLater();
    signInNavVC_ = nullptr;
}

void Zelvan_FitnessAppDelegate::setupTabVC() {
    releaseSignIn();
    motion::ZVFitnessTrackerManager::shareInstance().enableTracker();

    // With no account, the profile screen gets an empty username.
    const QString username = QString::fromStdString(account_ ? account_->profile().username : std::string());
    auto* workouts = new WorkoutsViewController();
    // clearData emits signingOut while these screens are still alive, so the upload stops before
    // the account and store go.
    connect(this, &Zelvan_FitnessAppDelegate::signingOut, workouts, &WorkoutsViewController::cancelUpload);
    workoutsNavVC_ = tabStack(workouts, "NAV_TITLE_MYWORKOUT", "workouts_icon");
    workoutsNavVC_->setBarItems(workouts, workouts->musicBarButton(), workouts->flipIndicatorButton());
    metionsNavVC_ = tabStack(MetionsViewController::ownStatuses(), "NAV_TITLE_ME_AND_FRIEND", "home_icon");
    auto* zone = new MyMessageViewController();
    myMessageNavVC_ = tabStack(zone, "NAV_TITLE_ZELVAN_ZONE", "message_icon");
    myMessageNavVC_->setBarItems(zone, nullptr, zone->refreshButton());
    findPeopleNavVC_ = tabStack(new FindPeopleViewController(), "NAV_TITLE_FIND_PEOPLE", "find_icon");
    auto* about = new AboutZelvanViewController();
    connect(this, &Zelvan_FitnessAppDelegate::signingOut, about, &AboutZelvanViewController::cancelLoad);
    aboutZelvanNavVC_ = tabStack(about, "NAV_TITLE_ABOUTZELVAN", "about_us");
    aboutZelvanNavVC_->setBarItems(about, nullptr, about->refreshButton());
    meNavVC_ = tabStack(new ProfileViewController(username, true), "NAV_TITLE_ME", "me_icon");
    auto* settings = new SettingsViewController();
    connect(settings, &SettingsViewController::serviceAddressChanged, this,
            &Zelvan_FitnessAppDelegate::watchServiceHost);
    setttingsNavVC_ = tabStack(settings, "NAV_TITLE_SETTING", "setting_icon");
    accountNavVC_ = tabStack(new AccountManagerViewController(), "NAV_TITLE_ACCOUNT", "account_icon");

    rootTabBarController_ = new TabBarController(window_.get());
    // The order of this list is the order of the tabs, workouts first.
    rootTabBarController_->setViewControllers({workoutsNavVC_, metionsNavVC_, myMessageNavVC_, findPeopleNavVC_,
                                               aboutZelvanNavVC_, meNavVC_, setttingsNavVC_, accountNavVC_});
    showOnTop(rootTabBarController_);
    // Tied to the tab set: a sign-out within the second takes the check with it.
    QTimer::singleShot(kVersionCheckDelayMilliseconds, rootTabBarController_.data(), [this] { checkVersion(); });
    // Asks the current host's reachability once, right away, rather than waiting for the next
    // change.
    if (currentReachability_) currentReachability_->isAvibleNetwork();
}

void Zelvan_FitnessAppDelegate::releaseTabBar() {
    // The stack pointers are cleared at once; the stacks themselves go later, with the tab set
    // that owns them.
    for (QPointer<ZVNavigationController>* stack : {&workoutsNavVC_, &metionsNavVC_, &myMessageNavVC_,
                                                    &findPeopleNavVC_, &aboutZelvanNavVC_, &meNavVC_,
                                                    &setttingsNavVC_, &accountNavVC_}) {
        *stack = nullptr;
    }
    // Without a tab set, no tracker is tied to one, so nothing more is released.
    if (!rootTabBarController_) return;
    if (windowLayout_) windowLayout_->removeWidget(rootTabBarController_);
    rootTabBarController_->hide();
    rootTabBarController_->deleteLater();
    rootTabBarController_ = nullptr;
    // The tracker lives as long as the workouts screen.
    motion::ZVFitnessTrackerManager::releaseShareInstance();
}

void Zelvan_FitnessAppDelegate::saveData() {
    // Only a tracker that runs has a record to write; asking for one here would start a
    // tracker for a signed-out user.
    if (auto* tracker = motion::ZVFitnessTrackerManager::fitnessTracker()) tracker->saveActivityRecordData();
    if (auto* store = data::zvDataModelShareInstance()) store->saveContext();
}

void Zelvan_FitnessAppDelegate::clearData() {
    // On the main thread, in an order where nothing can still reach the account or the
    // store once they go: the tracker stops, the screens go, requests end, then the data.
    if (auto* tracker = motion::ZVFitnessTrackerManager::fitnessTracker()) tracker->disableTracker();
    releaseTabBar();
    // Emitted after releaseTabBar, which only schedules deletion, so the screens connected in
    // setupTabVC still receive it.
    emit signingOut();
    data::setZvCurrentAccount(nullptr);
    account_.reset();
    if (auto* store = data::zvDataModelShareInstance()) {
        store->deleteData();
        // The shared store is released only once its data is deleted; with no store there is
        // nothing to delete or release.
        data::ZVDataModel::releaseShareInstance();
    }
}

void Zelvan_FitnessAppDelegate::checkVersion() {
    // The manager is made on the first check and kept, so later checks reuse it with the delegate
    // already set.
    if (!versionCheckManager_) {
        versionCheckManager_ = std::make_unique<webclient::ZVVersionCheckManager>();
        versionCheckManager_->setDelegate(this);
    }
    versionCheckManager_->checkVersion();
}

void Zelvan_FitnessAppDelegate::watchServiceHost() {
    // The old notifier stops before it is replaced, so only the current host is watched; when the
    // new one is null, nothing is watched.
    if (currentReachability_) currentReachability_->stopNotifier();
    currentReachability_ = platform::Reachability::reachabilityWithHostName(webclient::ServiceAddress::hostName());
    if (currentReachability_) currentReachability_->startNotifier();
}

void Zelvan_FitnessAppDelegate::reachabilityChanged() {
    if (currentReachability_) currentReachability_->isAvibleNetwork();
}

void Zelvan_FitnessAppDelegate::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    // Only a parsed list can carry an offered version; any other result is ignored.
    const auto* list = std::get_if<webclient::ParsedList>(&result);
    if (!list) return;
    const std::optional<std::string> offered = VersionOffer::offeredVersion(*list);
    if (!offered) return;
    platform::logf("version:%s", offered->c_str());
    // The alert, with an empty title and one OK button, shows only when isNewer reports the
    // offered version newer than the bundle's.
    if (!VersionOffer::isNewer(VersionOffer::CFBundleVersion(), *offered)) return;
    platform::AlertPresenter::current().showAlert(
        {"", AppResources::format("update_version_message", QString::fromStdString(*offered)).toStdString(),
         {AppResources::text("OK").toStdString()}});
}

// A failed version check shows nothing.
void Zelvan_FitnessAppDelegate::zelvanActionDidFailWithResult(const platform::HttpError*) {}

void Zelvan_FitnessAppDelegate::applicationDidEnterBackground() {
    inForeground_ = false;
    idleInhibitor_.uninhibit();
    // Observers hear of the background before data is saved.
    platform::NotificationCenter::defaultCenter().post(platform::kDidEnterBackgroundNotification);
    saveData();
}

void Zelvan_FitnessAppDelegate::applicationDidBecomeActive() {
    inForeground_ = true;
    idleInhibitor_.inhibit();
    platform::NotificationCenter::defaultCenter().post(platform::kDidBecomeActiveNotification);
}

void Zelvan_FitnessAppDelegate::applicationWillTerminate() {
    platform::NotificationCenter::defaultCenter().post(platform::kWillTerminateNotification);
    saveData();
    // Idle inhibition ends after saving, as the last step before quitting.
    idleInhibitor_.uninhibit();
}

bool Zelvan_FitnessAppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get()) {
        // Minimised or hidden by the session is leaving the front; a focus change to another
        // window is not.
        const bool away = window_->isMinimized() || !window_->isVisible();
        // inForeground_ keeps each change reported once, so a hide after a minimise does not save
        // a second time.
        if ((event->type() == QEvent::WindowStateChange || event->type() == QEvent::Hide) && away &&
            inForeground_) {
            applicationDidEnterBackground();
        } else if ((event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show) && !away &&
                   !inForeground_) {
            applicationDidBecomeActive();
        }
    }
    return QObject::eventFilter(watched, event);
}

void Zelvan_FitnessAppDelegate::showOnTop(QWidget* view) {
    // Added and made current; whatever was shown before stays in the layout until a release
    // function removes it.
    windowLayout_->addWidget(view);
    windowLayout_->setCurrentWidget(view);
}

}  // namespace zv::app

/*
 * Saves screenshots of the sign-in, registration and sign-out screens at three window sizes. Any
 * open message box is drawn centred over a darkened copy of the window. The sign-in test points
 * the service address at a local port that accepts connections but never replies, so the busy
 * state lasts long enough to be pictured before it is cancelled. Between steps, alerts are
 * rejected and deferred deletes are run, so each picture shows only the current box.
 */
#include <QMessageBox>
#include <QPainter>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ShellFixture.h"
#include "app/AccountManagerViewController.h"
#include "app/SignInViewController.h"
#include "app/SignUpViewController.h"

namespace zv::app {
namespace {

// A loopback port that takes connections and never answers them.
class SilentPort {
public:
    // The zeroed address leaves port 0, so bind lets the system choose a free loopback port, which
    // getsockname reads back below.
    SilentPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback port");
        }
        // The port is converted from network to host byte order for building the service address.
        port_ = ntohs(address.sin_port);
    }
    // Closing the socket ends the listener when the test's SilentPort leaves scope.
    ~SilentPort() { ::close(socket_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

// Pictures of signing in, registering and signing out, in the process's language.
class SignInScreenshotTest : public testing::ShellFixture {
protected:
    static constexpr QSize kSizes[] = {{360, 720}, {1024, 700}, {320, 568}};

    void save(const QSize& size, const QString& name) {
        delegate_->window()->resize(size);
        // Processing events twice before grabbing gives work posted by the first pass after the
        // resize a chance to run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QPixmap picture = delegate_->window()->grab();
        // An open message box drawn over the middle, as the user sees it.
        for (QMessageBox* box : delegate_->window()->findChildren<QMessageBox*>()) {
            box->adjustSize();
            const QPixmap boxPicture = box->grab();
            QPainter painter(&picture);
            // Each open box gets a translucent black wash over the whole picture before it is
            // drawn in the middle, so two open boxes darken it twice.
            painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
            painter.drawPixmap((picture.width() - boxPicture.width()) / 2,
                               (picture.height() - boxPicture.height()) / 2, boxPicture);
        }
        const QString file = testing::screenshotPath(size, name);
        ASSERT_TRUE(picture.save(file)) << file.toStdString();
    }

    void closeAlerts() {
        // After rejecting the boxes, deferred deletes are run so boxes scheduled for deletion are
        // gone before the next picture.
        for (QMessageBox* box : delegate_->window()->findChildren<QMessageBox*>()) box->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(SignInScreenshotTest, SignInAndRegistration) {
    // A service that never answers keeps the sign-in busy.
    SilentPort silent;
    webclient::ServiceAddress::setBaseAddress("http://127.0.0.1:" + std::to_string(silent.port()));
    launch();
    auto* screen = qobject_cast<SignInViewController*>(delegate_->signInNavVC()->topViewController());
    ASSERT_NE(screen, nullptr);
    screen->usernameCell()->textField()->setText("amy@example.com");
    screen->passwordCell()->textField()->setText("secret1");
    for (const QSize& size : kSizes) save(size, "signin-filled");
    screen->SignAction();
    for (const QSize& size : kSizes) save(size, "signin-busy");
    screen->cancelSignIn();

    screen->showUserGuide();
    for (const QSize& size : kSizes) save(size, "signin-guide");
    closeAlerts();

    screen->registerNew();
    auto* form = qobject_cast<SignUpViewController*>(screen->signUpNavigationController()->topViewController());
    ASSERT_NE(form, nullptr);
    for (const QSize& size : kSizes) save(size, "signup");
    // An email with no dot after the @ fails the form's format check, so the submit below shows
    // the alert that is pictured next.
    form->emailCell()->valueTextField()->setText("amy@example");
    form->nameCell()->valueTextField()->setText("amy");
    form->passwordCell()->valueTextField()->setText("secret1");
    form->heightCell()->valueTextField()->setText("168");
    form->sexCell()->setSelectedSegmentIndex(1);
    form->submitToSignUp();
    for (const QSize& size : kSizes) save(size, "signup-alert");
    closeAlerts();
}

TEST_F(SignInScreenshotTest, SignOut) {
    storeSignedInProfile("amy@example.org", "amy");
    launch();
    delegate_->rootTabBarController()->setSelectedIndex(7);
    auto* account = qobject_cast<AccountManagerViewController*>(
        delegate_->rootTabBarController()->viewController(7)->topViewController());
    ASSERT_NE(account, nullptr);
    // The sign-out confirmation is opened directly rather than by clicking the row.
    account->showAlertView();
    for (const QSize& size : kSizes) save(size, "signout-alert");
    closeAlerts();
}

}  // namespace
}  // namespace zv::app

#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "app/SignInTableCell.h"
#include "app/ZVLoginPromtView.h"
#include "app/ZVNavigationController.h"
#include "data/ZVProfile.h"
#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZVParser.h"
#include "webclient/ZVProfileManager.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::app {

// The first screen without a signed-in profile: e-mail and password, sign-in, the way to
// registration and a short guide. A sign-in is confirmed in three answers (the login, the
// member's profile, the device binding); only then is the profile stored and the tab set
// shown. Until then the account holds nothing the next start could take for a sign-in.
class SignInViewController final : public QWidget,
                                   private webclient::ZVAPIRequestDelegate,
                                   private webclient::ZVParserDelegate,
                                   private webclient::ZelvanDelegate {
    Q_OBJECT
public:
    static constexpr int kUsernameTag = 102;
    static constexpr int kPasswordTag = 103;

    explicit SignInViewController(QWidget* parent = nullptr);
    ~SignInViewController() override;

    // The sign-in bar item, for the navigation stack.
    QPushButton* signInButton() const { return signInButton_; }
    SignInTableCell* usernameCell() const { return usernameCell_; }
    SignInTableCell* passwordCell() const { return passwordCell_; }
    QPushButton* registerBtn() const { return registerBtn_; }
    QToolButton* infoBtn() const { return infoBtn_; }
    ZVLoginPromtView* promtView() const { return promtView_; }
    // The registration form while it is open.
    ZVNavigationController* signUpNavigationController() const { return signUpNav_; }
    bool isSigningIn() const { return signingIn_; }

    void SignAction();
    void registerNew();
    void showUserGuide();
    // Signs in with the credentials a registration handed over, once.
    void viewDidAppear();
    void updateRightBarItemState();
    void cancelAction();
    void changOtherUIEnable(bool enable);
    // Abandons a sign-in in flight: nothing of it arrives, nothing is kept.
    void cancelSignIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void textFieldShouldReturn(const SignInTableCell* cell);
    void addPromtView();
    void removePromtView();
    void placePromtView();
    void getProfile();
    void gotoMainVC();
    // The end of a sign-in that did not go through: controls back, the account as it was.
    void signInFailed();
    void showRefusal(const std::string& answer);
    void closeSignUp();

    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;
    void parseDidFinish(webclient::ZVParserResult& result) override;
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;

    QLabel* instructionLabel_;
    QToolButton* infoBtn_;
    SignInTableCell* usernameCell_;
    SignInTableCell* passwordCell_;
    QPushButton* registerBtn_;
    QPushButton* signInButton_;
    QPointer<ZVLoginPromtView> promtView_;
    QPointer<ZVNavigationController> signUpNav_;
    std::unique_ptr<webclient::ZVAPIAdapter> adapter_;
    std::unique_ptr<webclient::ZVProfileManager> profileManager_;
    std::unique_ptr<webclient::ZVParser> parser_;
    // The attempt's credentials, taken when it started; the password never leaves memory.
    std::string signingEmail_, signingPassword_;
    std::optional<data::ZVProfile> fetchedProfile_;
    // Handed over by a successful registration, until the next appearance uses them.
    QString signUpEmail_, signUpPassword_;
    bool signingIn_ = false;
};

}  // namespace zv::app

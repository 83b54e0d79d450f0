/*
 * Runs the sign-in screen. SignAction() sends the credentials through adapter_. An answer with
 * status 1 is parsed for "//user", and parseDidFinish() fills the account in memory and asks
 * ZVProfileManager for the profile. The profile answer leads to bindProduct(), and a successful
 * binding answer saves the profile and opens the tab set. Every failure path ends in
 * signInFailed(), which restores the controls and clears the unconfirmed account fields.
 * Registration opens SignUpViewController in a navigation controller over the window; its
 * credentials are stashed and used by viewDidAppear() once the form closes.
 */
#include "app/SignInViewController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/ErrorDetail.h"
#include "app/SignUpViewController.h"
#include "app/Zelvan_FitnessAppDelegate.h"
#include "data/ZVAccount.h"
#include "platform/Alerts.h"
#include "webclient/ItemFields.h"

namespace zv::app {

namespace {

// The overlay is at least 70 px from the top, 150 px high and at most 280 px wide;
// placePromtView() uses these values.
constexpr int kPromtTop = 70;
constexpr int kPromtHeight = 150;
constexpr int kPromtMaxWidth = 280;

// A one-button alert through the platform presenter; an empty title is passed as an empty string.
void showAlert(const QString& title, const QString& message, const QString& button) {
    platform::AlertPresenter::current().showAlert(
        {title.toStdString(), message.toStdString(), {button.toStdString()}});
}

void showRequestError() { showAlert({}, AppResources::text("UN_KNOW_REQUEST_ERROE"), AppResources::text("OK")); }

// A field of the login answer; an element without text arrives as the one character U+0000.
std::string userField(const webclient::ParsedItem& user, const char* key) {
    // A missing key gives an empty string, the same as an empty element.
    std::string value = webclient::ItemFields(user).text(key).value_or(std::string());
    return value == std::string(1, '\0') ? std::string() : value;
}

}  // namespace

SignInViewController::SignInViewController(QWidget* parent)
    : QWidget(parent),
      instructionLabel_(new QLabel(AppResources::text("REGISTER_GUIDE_TITLE"), this)),
      infoBtn_(new QToolButton(this)),
      usernameCell_(new SignInTableCell("signCellOne", AppResources::text("TITLE_ZV_ACCOUT"), kUsernameTag, this)),
      passwordCell_(new SignInTableCell("SginCellTwo", AppResources::text("TITLE_PASSWORD"), kPasswordTag, this)),
      registerBtn_(new QPushButton(AppResources::text("LOGIN_REGIST_TITLE"), this)),
      signInButton_(new QPushButton(AppResources::text("TITLE_SIGNIN"), this)),
      adapter_(std::make_unique<webclient::ZVAPIAdapter>()) {
    setObjectName("SignInViewController");
    setWindowTitle(AppResources::text("ALTERT_TITLE"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#SignInViewController { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                  "stop:0 #eef0f3, stop:1 #d9dde3); }");
    // Answers to the login request come back to this object's ZVAPIRequestDelegate methods.
    adapter_->setApiRequestDelegate(this);

    signInButton_->setStyleSheet(
        "QPushButton { color: white; font-size: 15px; border: 1px solid rgba(255, 255, 255, 150);"
        " border-radius: 4px; padding: 3px 10px; background: rgba(0, 0, 0, 30); }"
        "QPushButton:disabled { color: rgba(255, 255, 255, 110); border-color: rgba(255, 255, 255, 70); }"
        "QPushButton:pressed { background: rgba(0, 0, 0, 60); }");
    // The button starts disabled; updateRightBarItemState() enables it only when both fields hold
    // text and no attempt is running.
    signInButton_->setEnabled(false);
    // Tab focus only, so a click does not pull focus out of the password field.
    signInButton_->setFocusPolicy(Qt::TabFocus);
    connect(signInButton_, &QPushButton::clicked, this, &SignInViewController::SignAction);

    instructionLabel_->setTextFormat(Qt::PlainText);
    instructionLabel_->setWordWrap(true);
    instructionLabel_->setStyleSheet("color: #3a3f47; font-weight: bold; font-size: 13px; background: transparent;");
    infoBtn_->setIcon(AppResources::icon("info"));
    infoBtn_->setIconSize(QSize(24, 24));
    infoBtn_->setAutoRaise(true);
    infoBtn_->setAccessibleName(AppResources::text("SIGN_IN_GUIDE"));
    infoBtn_->setToolTip(AppResources::text("SIGN_IN_GUIDE"));
    infoBtn_->setStyleSheet("QToolButton { border: none; padding: 2px; }"
                            "QToolButton:pressed { background: rgba(0, 0, 0, 40); border-radius: 14px; }");
    connect(infoBtn_, &QToolButton::clicked, this, &SignInViewController::showUserGuide);

    passwordCell_->textField()->setEchoMode(QLineEdit::Password);
    passwordCell_->textField()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                                    Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // Any text change re-evaluates the sign-in button. Enter is routed by the row's tag: the
    // username row moves on, and the password row signs in.
    for (SignInTableCell* cell : {usernameCell_, passwordCell_}) {
        connect(cell->textField(), &QLineEdit::textChanged, this, &SignInViewController::updateRightBarItemState);
        connect(cell->textField(), &QLineEdit::returnPressed, this, [this, cell] { textFieldShouldReturn(cell); });
    }

    // The two rows as one white rounded group with a hairline between them.
    auto* form = new QWidget(this);
    form->setObjectName("SignInForm");
    form->setAttribute(Qt::WA_StyledBackground);
    form->setStyleSheet("#SignInForm { background: white; border: 1px solid #c8ccd2; border-radius: 8px; }"
                        "#SignInSeparator { background: #dcdfe4; }");
    auto* separator = new QWidget(form);
    separator->setObjectName("SignInSeparator");
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setFixedHeight(1);
    auto* formLayout = new QVBoxLayout(form);
    // A 1 px inset keeps the rows inside the group's border, so their backgrounds do not cover it.
    formLayout->setContentsMargins(1, 1, 1, 1);
    formLayout->setSpacing(0);
    formLayout->addWidget(usernameCell_);
    formLayout->addWidget(separator);
    formLayout->addWidget(passwordCell_);

    registerBtn_->setStyleSheet(
        "QPushButton { font-weight: bold; font-size: 16px; color: #b3261e; background: white;"
        " border: 1px solid #c8ccd2; border-radius: 8px; padding: 9px 16px; }"
        "QPushButton:pressed { background: #f1e3e2; }"
        "QPushButton:disabled { color: #c9a9a6; }"
        "QPushButton:focus { border-color: #b3261e; }");
    connect(registerBtn_, &QPushButton::clicked, this, &SignInViewController::registerNew);

    auto* guideRow = new QHBoxLayout();
    guideRow->setSpacing(8);
    guideRow->addWidget(instructionLabel_, 1);
    guideRow->addWidget(infoBtn_, 0, Qt::AlignTop);

    auto* column = new QWidget(this);
    column->setMaximumWidth(420);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);
    columnLayout->addLayout(guideRow);
    columnLayout->addWidget(form);
    columnLayout->addSpacing(8);
    columnLayout->addWidget(registerBtn_);

    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addWidget(column, 100);
    centred->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addLayout(centred);
    layout->addStretch(1);

    // The tab order runs username, password, register, then guide. The sign-in button is not in
    // this chain.
    setTabOrder(usernameCell_->textField(), passwordCell_->textField());
    setTabOrder(passwordCell_->textField(), registerBtn_);
    setTabOrder(registerBtn_, infoBtn_);
    // Focusing the screen puts the caret in the e-mail field.
    setFocusProxy(usernameCell_->textField());
    // Esc abandons a running attempt. The shortcut is live only while focus is in this screen or
    // its children, and cancelSignIn() ignores it when nothing is in flight.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &SignInViewController::cancelSignIn,
                                 Qt::WidgetWithChildrenShortcut);
    (void)escape;
}

SignInViewController::~SignInViewController() {
    // The form lies over the window, not inside this screen: it goes with it all the same.
    if (signUpNav_) signUpNav_->deleteLater();
    // Stops any pending login request before this delegate is destroyed.
    adapter_->cancelRequest();
}

void SignInViewController::SignAction() {
    // The button goes off at once, so a second click cannot start a second request. The early
    // return below leaves it off until the text changes.
    signInButton_->setEnabled(false);
    // The e-mail is trimmed and the password is taken as typed, because spaces may belong to a
    // password.
    const std::string email = usernameCell_->textField()->text().trimmed().toStdString();
    const std::string password = passwordCell_->textField()->text().toStdString();
    if (email.empty() || password.empty()) return;

    // A new attempt: whatever an earlier one still awaits is dropped.
    parser_.reset();
    if (profileManager_) profileManager_->cancelRequest();
    fetchedProfile_.reset();
    // The overlay goes up and the controls go off before the request is sent, so nothing can be
    // pressed while it runs.
    addPromtView();
    changOtherUIEnable(false);
    cancelAction();
    signingIn_ = true;
    signingEmail_ = email;
    signingPassword_ = password;
    // The flag and the credentials are set before sending, because parseDidFinish() reads
    // signingPassword_ when the answer arrives.
    adapter_->zvAPISignInZelvanNet(email, password);
}

void SignInViewController::registerNew() {
    // Only one registration form at a time, and none while an attempt is running.
    if (signUpNav_ || signingIn_) return;
    QWidget* over = window();
    auto* form = new SignUpViewController();  // owned by its navigation stack
    // The form is parented to the window, not to this screen, so it covers the whole window.
    signUpNav_ = new ZVNavigationController(form, over);
    signUpNav_->setBarItems(form, form->backButton(), form->submitButton());
    // The credentials are only stored here; they are used after the form closes, in
    // viewDidAppear().
    connect(form, &SignUpViewController::signUpDidSucceed, this, [this](const QString& email, const QString& password) {
        signUpEmail_ = email;
        signUpPassword_ = password;
    });
    connect(form, &SignUpViewController::dismissed, this, &SignInViewController::closeSignUp);
    // Watching the window lets eventFilter() keep the form sized to it.
    over->installEventFilter(this);
    signUpNav_->setGeometry(over->rect());
    signUpNav_->show();
    signUpNav_->raise();
    form->setFocus();
}

// The sign-up form emits signUpDidSucceed before dismissed, so any credentials are stored by the
// time this runs. viewDidAppear() then signs in with them.
void SignInViewController::closeSignUp() {
    if (signUpNav_) {
        signUpNav_->hide();
        signUpNav_->deleteLater();
        signUpNav_ = nullptr;
    }
    window()->removeEventFilter(this);
    setFocus();
    viewDidAppear();
}

void SignInViewController::showUserGuide() {
    showAlert(AppResources::text("APP_NAME"), AppResources::text("REGISTER_GUIDE_TITLE"),
              AppResources::text("ALTERT_SIGN_SUCCESS_BTN_TITLE"));
}

// Runs from showEvent() and closeSignUp(). The stash is cleared before SignAction(), so the
// credentials are used once even if the screen is shown again.
void SignInViewController::viewDidAppear() {
    if (signUpEmail_.isEmpty()) return;
    usernameCell_->textField()->setText(signUpEmail_);
    passwordCell_->textField()->setText(signUpPassword_);
    signUpEmail_.clear();
    signUpPassword_.clear();
    SignAction();
}

void SignInViewController::updateRightBarItemState() {
    // The button stays off during an attempt even when both fields hold text.
    signInButton_->setEnabled(!signingIn_ && !usernameCell_->textField()->text().isEmpty() &&
                              !passwordCell_->textField()->text().isEmpty());
}

void SignInViewController::cancelAction() {
    for (SignInTableCell* cell : {usernameCell_, passwordCell_}) cell->textField()->clearFocus();
}

// The sign-in button is included here. After enabling, signInFailed() calls
// updateRightBarItemState() again, which turns the button back off if a field is empty.
void SignInViewController::changOtherUIEnable(bool enable) {
    for (QWidget* control : {static_cast<QWidget*>(registerBtn_), static_cast<QWidget*>(signInButton_),
                             static_cast<QWidget*>(infoBtn_)}) {
        control->setEnabled(enable);
    }
}

void SignInViewController::cancelSignIn() {
    if (!signingIn_) return;
    // The adapter, the parser and the profile manager are all stopped, so no later answer from
    // this attempt reaches the delegate methods.
    adapter_->cancelRequest();
    parser_.reset();
    if (profileManager_) profileManager_->cancelRequest();
    signInFailed();
}

bool SignInViewController::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the form's parent window matter. The event is then passed on, not consumed.
    if (event->type() == QEvent::Resize && signUpNav_ && watched == signUpNav_->parentWidget()) {
        signUpNav_->setGeometry(signUpNav_->parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void SignInViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Recomputes the overlay box for the new width.
    placePromtView();
}

void SignInViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidAppear();
}

void SignInViewController::textFieldShouldReturn(const SignInTableCell* cell) {
    if (cell->tag() == kUsernameTag) {
        passwordCell_->textField()->setFocus();
    } else if (cell->tag() == kPasswordTag) {
        cancelAction();
        SignAction();
    }
}

void SignInViewController::addPromtView() {
    // Any earlier overlay is removed first, so there is never more than one.
    removePromtView();
    promtView_ = new ZVLoginPromtView(this);
    promtView_->setPromtLabelText(AppResources::text("promt_login_message"));
    placePromtView();
    promtView_->show();
    promtView_->raise();
}

void SignInViewController::removePromtView() {
    if (!promtView_) return;
    promtView_->hide();
    // deleteLater() defers deletion, and the QPointer is cleared at once so later calls see no
    // overlay.
    promtView_->deleteLater();
    promtView_ = nullptr;
}

void SignInViewController::placePromtView() {
    if (!promtView_) return;
    // 80 px in from either side on a phone; no wider than a phone's box on a desktop. Below
    // the form, so the entries do not show through the translucent box.
    const int boxWidth = std::min(std::max(width() - 160, 150), kPromtMaxWidth);
    // The box is placed 24 px under the register button's bottom edge, mapped into this widget,
    // but never above 70 px.
    const int top = std::max(kPromtTop, registerBtn_->mapTo(this, QPoint(0, registerBtn_->height())).y() + 24);
    promtView_->setGeometry((width() - boxWidth) / 2, top, boxWidth, kPromtHeight);
}

void SignInViewController::getProfile() {
    // The manager is created once and reused; a new attempt cancels its request in SignAction()
    // instead of replacing it.
    if (!profileManager_) {
        profileManager_ = std::make_unique<webclient::ZVProfileManager>();
        profileManager_->setDelegate(this);
    }
    profileManager_->fetchSelfProfile();
}

void SignInViewController::gotoMainVC() {
    // The password is dropped once the attempt has succeeded; the tab set is opened only when an
    // app delegate exists.
    signingIn_ = false;
    signingPassword_.clear();
    removePromtView();
    if (Zelvan_FitnessAppDelegate* shell = Zelvan_FitnessAppDelegate::sharedDelegate()) shell->setupTabVC();
}

void SignInViewController::signInFailed() {
    signingIn_ = false;
    signingPassword_.clear();
    fetchedProfile_.reset();
    removePromtView();
    changOtherUIEnable(true);
    updateRightBarItemState();
    // What the unconfirmed attempt put into the account goes again; nothing of it was stored.
    if (data::ZVAccount* account = data::zvCurrentAccount(); account && !account->profileMO()) {
        account->setEmail(std::string(), std::string());
        account->setIsGuestValue(false);
        account->profile() = data::ZVProfile();
    }
}

void SignInViewController::showRefusal(const std::string& answer) {
    // The marker selects which detail errorDetail() extracts; without a detail the generic request
    // error is shown.
    if (std::optional<std::string> detail = errorDetail(answer, "\"></err>")) {
        showAlert({}, QString::fromStdString(*detail), AppResources::text("OK"));
    } else {
        showRequestError();
    }
}

void SignInViewController::zvAPIRequestDidFinish(const std::string& data) {
    // Only status 1 goes on to parsing. parser_ is kept as a member so the parser lives until it
    // calls parseDidFinish().
    if (adapter_->requestStatus() == 1) {
        // The overlay stays through the profile and the binding.
        parser_ = webclient::ZVParser::parserWithData(data, this, adapter_->apiType(), "//user");
        if (!parser_) {
            signInFailed();
            showRequestError();
        }
        return;
    }
    // Any other status ends the attempt and shows the service's refusal text.
    signInFailed();
    showRefusal(data);
}

void SignInViewController::zvAPIRequestrequestWithError(const platform::HttpError& error) {
    signInFailed();
    // The adapter shows the transport error itself, after the controls are restored.
    adapter_->showAlerForError(error);
}

void SignInViewController::parseDidFinish(webclient::ZVParserResult& result) {
    // A result that is not an item counts the same as an empty e-mail.
    const auto* user = std::get_if<webclient::ParsedItem>(&result);
    data::ZVAccount* account = data::zvCurrentAccount();
    const std::string email = user ? userField(*user, "email") : std::string();
    if (email.empty() || !account) {
        signInFailed();
        showRequestError();
        return;
    }
    // In memory only, for the profile and binding requests; stored once both answered.
    account->setEmail(email, signingPassword_);
    account->setIsGuestValue(false);
    data::ZVProfile& profile = account->profile();
    profile.icon = userField(*user, "icon");
    profile.id = userField(*user, "id");
    profile.url = userField(*user, "url");
    profile.username = userField(*user, "username");
    // The sign-in goes on to the profile request; the overlay stays up.
    getProfile();
}

void SignInViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    data::ZVAccount* account = data::zvCurrentAccount();
    webclient::ZVAPIAdapter& adapter = profileManager_->adapter();
    if (!account) {
        signInFailed();
        return;
    }
    // An answer of type 6 carries profiles. Only the first one is used, and binding is requested
    // next.
    if (adapter.apiType() == 6) {
        const auto* profiles = std::get_if<std::vector<data::ZVProfile>>(&result);
        if (!profiles || profiles->empty()) {
            signInFailed();  // the manager has told the user
            return;
        }
        fetchedProfile_ = profiles->front();
        // An empty e-mail in the fetched profile takes the one set on the account in
        // parseDidFinish().
        if (fetchedProfile_->email.empty()) fetchedProfile_->email = account->email();
        profileManager_->bindProduct();
    } else if (adapter.apiType() == 5) {
        // A type 5 answer counts only with status 1 and a profile from the type 6 step; otherwise
        // its string, if any, is shown as the refusal.
        if (adapter.requestStatus() != 1 || !fetchedProfile_) {
            const auto* answer = std::get_if<std::string>(&result);
            signInFailed();
            showRefusal(answer ? *answer : std::string());
            return;
        }
        // The profile is stored only here, after all three answers have succeeded.
        account->saveProfile(*fetchedProfile_);
        fetchedProfile_.reset();
        gotoMainVC();
    }
}

void SignInViewController::zelvanActionDidFailWithResult(const platform::HttpError* error) {
    signInFailed();
    // A null error ends the attempt without an alert.
    if (error) adapter_->showAlerForError(*error);
}

}  // namespace zv::app

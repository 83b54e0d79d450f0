/*
 * Shows a single sign-out row and signs the user out once they confirm it in an alert. Clicking
 * the row opens the alert. Its callback holds a QPointer to this screen, so a choice made after
 * the screen is gone does nothing, and only the OK title leads on to signOut. signOut raises the
 * busy sheet and defers the real work with a zero-delay timer. That work has the shell clear its
 * data, removes the sheet, and then has the shell display its view controller again after
 * kSignInDelayMilliseconds.
 */
#include "app/AccountManagerViewController.h"

#include <QTimer>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/Zelvan_FitnessAppDelegate.h"
#include "platform/Alerts.h"

namespace zv::app {

AccountManagerViewController::AccountManagerViewController(QWidget* parent)
    : QWidget(parent), signOutRow_(new QPushButton(this)) {
    setObjectName("AccountManagerViewController");
    setWindowTitle(AppResources::text("NAV_TITLE_ACCOUNT"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#AccountManagerViewController { background: #eef0f3; }");
    // A one-row list: the row's text centred, over as many lines as it needs.
    auto* rowText = new QLabel(AppResources::text("loginout_bt_message"), signOutRow_);
    rowText->setTextFormat(Qt::PlainText);
    rowText->setWordWrap(true);
    rowText->setAlignment(Qt::AlignCenter);
    // Clicks pass through the label to the button underneath, so the whole row reacts, not only
    // the part outside the text.
    rowText->setAttribute(Qt::WA_TransparentForMouseEvents);
    rowText->setStyleSheet("color: #b3261e; font-weight: bold; font-size: 16px; background: transparent;");
    auto* rowLayout = new QVBoxLayout(signOutRow_);
    rowLayout->setContentsMargins(12, 12, 12, 12);
    rowLayout->addWidget(rowText);
    // The button has no text of its own, so screen readers get the label's wording through this
    // name.
    signOutRow_->setAccessibleName(rowText->text());
    signOutRow_->setMinimumHeight(46);
    signOutRow_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    signOutRow_->setStyleSheet("QPushButton { background: white; border: 1px solid #c8ccd2; border-radius: 8px; }"
                               "QPushButton:focus { border-color: #b3261e; }");
    connect(signOutRow_, &QPushButton::clicked, this, &AccountManagerViewController::showAlertView);

    auto* column = new QWidget(this);
    // The column is capped at 460 pixels and has a stretch of 1 on each side against its own 100.
    // On a wide window the row therefore sits centred, and below the cap it takes nearly the whole
    // width.
    column->setMaximumWidth(460);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(signOutRow_);
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addWidget(column, 100);
    centred->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->addLayout(centred);
    layout->addStretch(1);
    // Giving this screen focus focuses the row, so Space or Enter starts the sign-out without a
    // mouse.
    setFocusProxy(signOutRow_);
}

void AccountManagerViewController::showAlertView() {
    // The dismissing button first, so that Esc keeps the user signed in.
    const QString cancel = AppResources::text("CANCEL");
    const QString ok = AppResources::text("OK");
    // The alert can outlive this screen. The guarded pointer turns an answer given after the
    // screen is destroyed into a no-op.
    QPointer<AccountManagerViewController> self(this);
    platform::AlertPresenter::current().showAlert(
        {AppResources::text("cancel_login_title").toStdString(),
         AppResources::text("cancel_login_message").toStdString(),
         {cancel.toStdString(), ok.toStdString()},
         [self, titles = QStringList{cancel, ok}](std::size_t index) {
             // An index outside the two titles, or a screen already gone, is ignored.
             if (self && index < static_cast<std::size_t>(titles.size())) {
                 self->alertViewClickedButtonAtIndex(titles.at(static_cast<qsizetype>(index)));
             }
         }});
}

void AccountManagerViewController::alertViewClickedButtonAtIndex(const QString& title) {
    // Only the OK wording signs out; Cancel or any other title leaves the account as it is.
    if (title == AppResources::text("OK")) signOut();
}

void AccountManagerViewController::signOut() {
    // While a busy sheet exists, repeated calls do nothing, so a second confirmation cannot start
    // a second sign-out.
    if (actionSheet_) return;
    actionSheet_ = new ZVLoginPromtView(this);
    actionSheet_->setPromtLabelText(AppResources::text("正在取消登录"));
    // The sheet is the width less 160, kept between 150 and 280, and centred. For example, width
    // 400 gives 240 at x 80; width 200 gives 150 at x 25; width 600 gives 280 at x 160.
    const int boxWidth = std::min(std::max(width() - 160, 150), 280);
    actionSheet_->setGeometry((width() - boxWidth) / 2, 70, boxWidth, 150);
    actionSheet_->show();
    actionSheet_->raise();
    // The sheet is drawn before the clean-up, which runs on this thread.
    QTimer::singleShot(0, this, &AccountManagerViewController::startSignOut);
}

void AccountManagerViewController::startSignOut() {
    removeAccount();
    endSignOut();
}

void AccountManagerViewController::removeAccount() {
    // With no shell nothing is cleared, and endSignOut then returns early as well.
    if (Zelvan_FitnessAppDelegate* shell = Zelvan_FitnessAppDelegate::sharedDelegate()) shell->clearData();
}

void AccountManagerViewController::endSignOut() {
    // The guarded pointer is null if the sheet has already been deleted, so hiding it is skipped.
    if (actionSheet_) {
        actionSheet_->hide();
        actionSheet_->deleteLater();
    }
    // The tab set, this screen with it, is on its way out: the shell carries the delay.
    Zelvan_FitnessAppDelegate* shell = Zelvan_FitnessAppDelegate::sharedDelegate();
    if (!shell) return;
    // The timer is tied to the shell rather than to this screen, so it still fires after the tab
    // set, and this screen with it, has been torn down. It is dropped only if the shell itself is
    // destroyed.
    QTimer::singleShot(kSignInDelayMilliseconds, shell, [shell] { shell->displayViewController(); });
}

}  // namespace zv::app

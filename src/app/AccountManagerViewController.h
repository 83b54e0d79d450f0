#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "app/ZVLoginPromtView.h"

namespace zv::app {

// Tab 8: signing out, after the user confirms it. The shell clears the account and the
// store, then shows the sign-in screen again.
class AccountManagerViewController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSignInDelayMilliseconds = 200;

    explicit AccountManagerViewController(QWidget* parent = nullptr);

    QPushButton* signOutRow() const { return signOutRow_; }
    // The busy sheet while the sign-out runs.
    ZVLoginPromtView* actionSheet() const { return actionSheet_; }

    void showAlertView();
    void alertViewClickedButtonAtIndex(const QString& title);
    void signOut();

private:
    void startSignOut();
    void removeAccount();
    void endSignOut();

    QPushButton* signOutRow_;
    QPointer<ZVLoginPromtView> actionSheet_;
};

}  // namespace zv::app

#pragma once

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

namespace zv::app {

// A navigation stack: a title bar (back button, title, a left and a right bar item) with a
// shadow strip below it, over the top screen of a stack of screens. The title is the top
// screen's window title. The stack owns its screens; a popped screen is deleted later, so
// a screen may pop itself from inside its own callback.
//
// A stack can present another stack modally: an overlay covering the whole window (never a
// window of its own), closed with dismissModalViewController. At the root of a presented
// stack the back button (and Esc) closes it.
class ZVNavigationController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;

    explicit ZVNavigationController(QWidget* rootViewController, QWidget* parent = nullptr);

    void pushViewController(QWidget* viewController);
    // Nothing happens at the root.
    void popViewController();
    QWidget* topViewController() const;
    int depth() const { return screens_->count(); }

    // Shows a new stack with `rootViewController` over the whole window and returns it.
    ZVNavigationController* presentModalViewController(QWidget* rootViewController);
    // Closes this stack, and any it presented in turn, when it was presented; nothing for a
    // stack that was not. Focus goes back to the presenting stack.
    void dismissModalViewController();
    bool isPresented() const { return presenting_ != nullptr; }
    ZVNavigationController* presentedViewController() const { return presented_; }

    // The stack `widget` is shown in, or nothing.
    static ZVNavigationController* of(const QWidget* widget);

    // Bar items of a screen in the stack, shown while it is on top; the stack takes them over.
    void setBarItems(QWidget* viewController, QWidget* left, QWidget* right);

    // The stack's entry in a tab set.
    void setTabBarItem(const QString& title, const QIcon& icon);
    const QString& tabTitle() const { return tabTitle_; }
    const QIcon& tabIcon() const { return tabIcon_; }

    QString title() const { return title_->text(); }
    QToolButton* backButton() const { return back_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTop();
    // Back: one screen, or at the root of a presented stack the whole stack.
    void back();

    QWidget* bar_;
    QToolButton* back_;
    QLabel* title_;
    QWidget* leftSlot_;
    QWidget* rightSlot_;
    QStackedWidget* screens_;
    QString tabTitle_;
    QIcon tabIcon_;
    QPointer<ZVNavigationController> presenting_;
    QPointer<ZVNavigationController> presented_;
};

}  // namespace zv::app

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

    QWidget* bar_;
    QToolButton* back_;
    QLabel* title_;
    QWidget* leftSlot_;
    QWidget* rightSlot_;
    QStackedWidget* screens_;
    QString tabTitle_;
    QIcon tabIcon_;
};

}  // namespace zv::app

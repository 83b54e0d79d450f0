/*
 * Implements the navigation stack. Screens live in a QStackedWidget whose last page is the top,
 * and every change to the stack ends in showTop. showTop copies the top's window title into the
 * bar, shows the back button when there is somewhere to go back to, and moves the top screen's bar
 * items into the bar slots. Bar items are kept as dynamic properties on their screen and handed
 * back to it when another screen takes the bar. A presented stack is a child of the window rather
 * than of its presenter; the two are linked by guarded pointers, and the child follows the
 * window's size through an event filter on it.
 */
#include "app/ZVNavigationController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/AppResources.h"

namespace zv::app {

namespace {

const char* const kLeftItem = "zvLeftBarItem";
const char* const kRightItem = "zvRightBarItem";

// Bar items live as dynamic properties on their screen, set by setBarItems; a null screen or an
// unset property gives null.
QWidget* barItem(QWidget* screen, const char* side) {
    return screen ? screen->property(side).value<QWidget*>() : nullptr;
}

}  // namespace

ZVNavigationController::ZVNavigationController(QWidget* rootViewController, QWidget* parent)
    : QWidget(parent),
      bar_(new QWidget(this)),
      back_(new QToolButton(bar_)),
      title_(new QLabel(bar_)),
      leftSlot_(new QWidget(bar_)),
      rightSlot_(new QWidget(bar_)),
      screens_(new QStackedWidget(this)) {
    bar_->setObjectName("ZVNavigationBar");
    bar_->setAttribute(Qt::WA_StyledBackground);
    bar_->setFixedHeight(kBarHeight);
    bar_->setStyleSheet(
        "#ZVNavigationBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e0453a, stop:1 #b3261e); }"
        "QLabel { color: white; font-weight: bold; font-size: 18px; }"
        "QToolButton { color: white; border: none; padding: 4px 8px; font-size: 15px; }"
        "QToolButton:pressed { background: rgba(0, 0, 0, 40); border-radius: 4px; }");
    title_->setAlignment(Qt::AlignCenter);
    title_->setTextFormat(Qt::PlainText);
    title_->setMinimumWidth(0);
    // The Ignored horizontal policy lets a long title be cut short rather than widen the bar and
    // push the side items off.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    back_->setIcon(AppResources::icon("back"));
    back_->setText(AppResources::text("NAV_BACK"));
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->setAccessibleName(AppResources::text("NAV_BACK"));
    back_->setFocusPolicy(Qt::TabFocus);
    connect(back_, &QToolButton::clicked, this, &ZVNavigationController::back);
    // WidgetWithChildrenShortcut makes Alt+Left act only while focus is inside this stack, so a
    // presented stack and the one under it do not both go back.
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, this, &ZVNavigationController::back,
                  Qt::WidgetWithChildrenShortcut);

    for (QWidget* slot : {leftSlot_, rightSlot_}) {
        auto* slotLayout = new QHBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
    }
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(4, 0, 4, 0);
    barLayout->addWidget(back_);
    barLayout->addWidget(leftSlot_);
    barLayout->addWidget(title_, 1);
    barLayout->addWidget(rightSlot_);

    // The shadow strip hanging under the bar.
    auto* shadow = new QWidget(this);
    shadow->setObjectName("ZVNavigationShadow");
    shadow->setAttribute(Qt::WA_StyledBackground);
    shadow->setFixedHeight(3);
    shadow->setStyleSheet("#ZVNavigationShadow { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                          "stop:0 rgba(120, 20, 15, 110), stop:1 rgba(120, 20, 15, 0)); }");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(shadow);
    layout->addWidget(screens_, 1);
    // Pushed last, once the bar exists, so showTop can fill it; a stack starts with depth 1 and
    // its back button hidden.
    pushViewController(rootViewController);
}

void ZVNavigationController::pushViewController(QWidget* viewController) {
    // The filter lets a screen's later setWindowTitle reach the bar through eventFilter.
    viewController->installEventFilter(this);
    screens_->addWidget(viewController);
    screens_->setCurrentWidget(viewController);
    showTop();
}

void ZVNavigationController::popViewController() {
    if (screens_->count() < 2) return;
    QWidget* top = topViewController();
    screens_->removeWidget(top);
    top->removeEventFilter(this);
    top->hide();
    // Deleted later, not now, so a screen may pop itself from a slot it is still running.
    top->deleteLater();
    screens_->setCurrentIndex(screens_->count() - 1);
    showTop();
}

QWidget* ZVNavigationController::topViewController() const { return screens_->widget(screens_->count() - 1); }

ZVNavigationController* ZVNavigationController::presentModalViewController(QWidget* rootViewController) {
    // Only one stack is presented at a time: an earlier one is closed first.
    if (presented_) presented_->dismissModalViewController();
    QWidget* host = window();
    // Parented to the window, not to this stack, so the sheet covers the whole window, this
    // stack's bar included.
    auto* sheet = new ZVNavigationController(rootViewController, host);
    sheet->presenting_ = this;
    presented_ = sheet;
    new QShortcut(QKeySequence(Qt::Key_Escape), sheet, sheet, &ZVNavigationController::back,
                  Qt::WidgetWithChildrenShortcut);
    // The sheet follows the window's size for as long as it is shown.
    host->installEventFilter(sheet);
    sheet->setAutoFillBackground(true);
    sheet->setGeometry(host->rect());
    // Needed again: the constructor's showTop ran before presenting_ was set, so it hid the back
    // button that closes the sheet.
    sheet->showTop();
    sheet->show();
    sheet->raise();
    rootViewController->setFocus();
    return sheet;
}

void ZVNavigationController::dismissModalViewController() {
    if (!presenting_) return;
    // Nested sheets close from the innermost out, each clearing its own links before it goes.
    if (presented_) presented_->dismissModalViewController();
    ZVNavigationController* presenting = presenting_;
    presenting_ = nullptr;
    presenting->presented_ = nullptr;
    // The parent is the window the sheet was created on, whose resizes it has been following.
    parentWidget()->removeEventFilter(this);
    hide();
    deleteLater();
    if (QWidget* top = presenting->topViewController()) top->setFocus();
}

ZVNavigationController* ZVNavigationController::of(const QWidget* widget) {
    // Starts at the parent, so for a stack itself this gives the stack around it; a screen in a
    // presented sheet finds the sheet, since its chain of parents runs through it.
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* stack = qobject_cast<ZVNavigationController*>(up)) return stack;
    }
    return nullptr;
}

void ZVNavigationController::back() {
    // At the root this dismisses, which does nothing for a stack that was not presented.
    if (depth() < 2) {
        dismissModalViewController();
        return;
    }
    popViewController();
}

void ZVNavigationController::setBarItems(QWidget* viewController, QWidget* left, QWidget* right) {
    viewController->setProperty(kLeftItem, QVariant::fromValue(left));
    viewController->setProperty(kRightItem, QVariant::fromValue(right));
    for (QWidget* item : {left, right}) {
        if (!item) continue;
        item->setProperty("zvOwnerScreen", QVariant::fromValue(viewController));
        // Parented to the screen so they are deleted with it, and kept hidden until showTop puts
        // them in a slot.
        item->setParent(viewController);
        item->hide();
    }
    showTop();
}

void ZVNavigationController::setTabBarItem(const QString& title, const QIcon& icon) {
    tabTitle_ = title;
    tabIcon_ = icon;
}

bool ZVNavigationController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && watched == topViewController()) showTop();
    // Only a presented stack follows its parent, the window, in size.
    if (event->type() == QEvent::Resize && presenting_ && watched == parentWidget()) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ZVNavigationController::showTop() {
    QWidget* top = topViewController();
    title_->setText(top ? top->windowTitle() : QString());
    const bool canGoBack = depth() > 1 || isPresented();
    back_->setVisible(canGoBack);
    // Take away the items of the screens below; show the top's.
    for (QWidget* slot : {leftSlot_, rightSlot_}) {
        for (QWidget* item : slot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            slot->layout()->removeWidget(item);
            item->hide();
            // Handed back to the screen that owns it, so it survives in hiding and is deleted with
            // that screen rather than with the bar.
            item->setParent(item->property("zvOwnerScreen").value<QWidget*>());
        }
    }
    for (const auto& [slot, side] : {std::pair{leftSlot_, kLeftItem}, std::pair{rightSlot_, kRightItem}}) {
        if (QWidget* item = barItem(top, side)) {
            slot->layout()->addWidget(item);
            item->show();
        }
    }
    // The back button takes the left place: the left item shows only at the root of a stack that
    // was not presented.
    leftSlot_->setVisible(!canGoBack && barItem(top, kLeftItem));
    // Keeps the title centred whichever side carries an item.
    const int side = std::max(canGoBack ? back_->sizeHint().width() : 0,
                              std::max(leftSlot_->sizeHint().width(), rightSlot_->sizeHint().width()));
    // E.g. a back button 70 wide, a right item 40 wide and no left item: all three get at least
    // 70, so the title sits between equal margins.
    back_->setMinimumWidth(side);
    leftSlot_->setMinimumWidth(side);
    rightSlot_->setMinimumWidth(side);
}

}  // namespace zv::app

/*
 * Builds the main tab interface, where a QStackedWidget holds a More page plus one page per
 * navigation stack, and a bottom bar of exclusive buttons picks among them. setViewControllers
 * must run after construction to add the stacks: the first kBarTabs get bar buttons and the rest
 * become rows of the More list, with row r meaning tab kBarTabs + r. setSelectedIndex and
 * showMoreList each switch the page and then call markBar, so the checked bar button always
 * matches the page on show.
 */
#include "app/TabBarController.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppResources.h"

namespace zv::app {

namespace {

// Checkable so the exclusive group can mark the current tab. The Ignored horizontal policy sizes
// the buttons without regard to how long their titles are.
QToolButton* barButton(QWidget* bar, const QString& title, const QIcon& icon) {
    auto* button = new QToolButton(bar);
    button->setCheckable(true);
    button->setText(title);
    button->setIcon(icon);
    button->setIconSize(QSize(26, 26));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    button->setAccessibleName(title);
    button->setToolTip(title);
    return button;
}

}  // namespace

TabBarController::TabBarController(QWidget* parent)
    : QWidget(parent),
      pages_(new QStackedWidget(this)),
      bar_(new QWidget(this)),
      moreList_(new QListWidget()),
      more_(new ZVNavigationController(moreList_, pages_)) {
    moreList_->setWindowTitle(AppResources::text("NAV_TITLE_MORE"));
    moreList_->setIconSize(QSize(28, 28));
    moreList_->setAccessibleName(AppResources::text("NAV_TITLE_MORE"));
    moreList_->setStyleSheet("QListWidget { border: none; font-size: 16px; }"
                             "QListWidget::item { padding: 10px 6px; border-bottom: 1px solid #e4e4e4; }");
    // Row r of the list stands for tab kBarTabs + r, since the list holds the tabs past the bar in
    // order. One gesture may fire both activation and click, which does no harm because selecting
    // the same index twice changes nothing.
    connect(moreList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setSelectedIndex(kBarTabs + moreList_->row(item)); });
    connect(moreList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { setSelectedIndex(kBarTabs + moreList_->row(item)); });
    // more_ is added before any stack, so it is the stacked widget's first page.
    pages_->addWidget(more_);

    bar_->setObjectName("ZVTabBar");
    bar_->setAttribute(Qt::WA_StyledBackground);
    bar_->setStyleSheet("#ZVTabBar { background: #262626; border-top: 1px solid #111; }"
                        "QToolButton { color: #a8a8a8; border: none; font-size: 11px; padding: 4px 0; }"
                        "QToolButton:checked { color: white; background: #3a3a3a; border-radius: 4px; }");
    bar_->setFixedHeight(56);
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(2);
    // Exclusive, so checking one button unchecks the button that was checked before.
    buttons_.setExclusive(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages_, 1);
    layout->addWidget(bar_);

    // Ctrl+1 to Ctrl+8 map to indexes 0 to 7. A key past count() does nothing, because
    // setSelectedIndex ignores indexes out of range.
    for (int key = 0; key < 8; ++key) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + key)), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { setSelectedIndex(key); });
    }
}

// Meant to be called once: each call appends pages and buttons again and adds another idClicked
// connection.
void TabBarController::setViewControllers(const std::vector<ZVNavigationController*>& stacks) {
    stacks_ = stacks;
    for (int i = 0; i < count(); ++i) {
        ZVNavigationController* stack = stacks_[static_cast<std::size_t>(i)];
        pages_->addWidget(stack);
        if (i < kBarTabs) {
            QToolButton* button = barButton(bar_, stack->tabTitle(), stack->tabIcon());
            bar_->layout()->addWidget(button);
            buttons_.addButton(button, i);
        } else {
            moreList_->addItem(new QListWidgetItem(stack->tabIcon(), stack->tabTitle()));
        }
    }
    // With five or more stacks, the More button takes id kBarTabs (4), which no tab button uses
    // because they take 0 to 3.
    if (count() > kBarTabs) {
        QToolButton* button = barButton(bar_, AppResources::text("NAV_TITLE_MORE"), AppResources::icon("more_icon"));
        bar_->layout()->addWidget(button);
        buttons_.addButton(button, kBarTabs);
    }
    // Id 4 opens the overflow list instead of selecting tab 4, since that tab is reached through
    // the list.
    connect(&buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == kBarTabs) {
            showMoreList();
        } else {
            setSelectedIndex(id);
        }
    });
    if (count() > 0) setSelectedIndex(0);
}

void TabBarController::setSelectedIndex(int index) {
    // Negative or too-large indexes are ignored, and so is every index while there are no stacks
    // yet.
    if (index < 0 || index >= count()) return;
    selected_ = index;
    // A tab past the bar, picked from the list, shows its own stack in place of the list.
    pages_->setCurrentWidget(stacks_[static_cast<std::size_t>(index)]);
    markBar();
}

void TabBarController::showMoreList() {
    pages_->setCurrentWidget(more_);
    moreList_->setFocus();
    markBar();
}

void TabBarController::markBar() {
    // The More button is marked while the list is shown or an overflow tab is selected; selecting
    // tab 6, for example, checks More. When the wanted button does not exist (fewer than five
    // stacks, or no stacks yet), nothing changes.
    const int mark = moreListShown() || selected_ >= kBarTabs ? kBarTabs : selected_;
    if (QAbstractButton* button = buttons_.button(mark)) button->setChecked(true);
}

}  // namespace zv::app

#pragma once

#include <QButtonGroup>
#include <QListWidget>
#include <QStackedWidget>
#include <QWidget>

#include <vector>

#include "app/ZVNavigationController.h"

namespace zv::app {

// The tab set of the main interface: the stacks' screens above a bottom bar with the first
// four tabs and "More", whose list leads to the rest. Ctrl+1 … Ctrl+8 pick a tab.
class TabBarController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarTabs = 4;

    explicit TabBarController(QWidget* parent = nullptr);

    // Takes the stacks over, in tab order; the first is selected.
    void setViewControllers(const std::vector<ZVNavigationController*>& stacks);
    int count() const { return static_cast<int>(stacks_.size()); }
    ZVNavigationController* viewController(int index) const { return stacks_.at(static_cast<std::size_t>(index)); }

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    // The overflow list with the tabs past the bar.
    ZVNavigationController* moreNavigationController() const { return more_; }
    bool moreListShown() const { return pages_->currentWidget() == more_; }
    void showMoreList();

private:
    void markBar();

    QStackedWidget* pages_;
    QWidget* bar_;
    QButtonGroup buttons_;
    QListWidget* moreList_;
    ZVNavigationController* more_;
    std::vector<ZVNavigationController*> stacks_;
    int selected_ = -1;
};

}  // namespace zv::app

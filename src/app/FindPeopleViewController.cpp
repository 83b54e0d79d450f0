/*
 * Builds the find-people tab: a search field above a two-row list. Return in the field searches by
 * trimmed nickname, and a row opens the online or nearby list. Either way a new
 * PeopleListTableViewController is presented modally on the enclosing navigation stack. When there
 * is no stack, it is discarded instead.
 */
#include "app/FindPeopleViewController.h"

#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/PeopleListTableViewController.h"
#include "app/ZVNavigationController.h"

namespace zv::app {

namespace {
constexpr int kRowHeight = 70;
}  // namespace

FindPeopleViewController::FindPeopleViewController()
    : searchBar_(new QLineEdit(this)), findTableView_(new QListWidget(this)) {
    setObjectName("FindPeopleViewController");
    setWindowTitle(AppResources::text("NAV_TITLE_FIND_PEOPLE"));

    searchBar_->setObjectName("searchBar");
    searchBar_->setFixedHeight(ZVNavigationController::kBarHeight);
    searchBar_->setClearButtonEnabled(true);
    searchBar_->setPlaceholderText(AppResources::text("PEOPLE_SEARCH_HINT"));
    searchBar_->setAccessibleName(AppResources::text("PEOPLE_SEARCH_HINT"));
    searchBar_->setStyleSheet("QLineEdit { margin: 6px; padding: 0 8px; font-size: 15px; }");
    // Only Return starts a search; typing alone sends nothing.
    connect(searchBar_, &QLineEdit::returnPressed, this, &FindPeopleViewController::testRegister);

    findTableView_->setObjectName("findTableView");
    findTableView_->setStyleSheet("QListWidget { font-size: 16px; } QListWidget::item { padding-left: 12px; "
                                  "border-bottom: 1px solid #dddddd; color: black; } "
                                  "QListWidget::item:selected { background: #eeeeee; color: black; }");
    // The order matters: row 0 must be online and row 1 nearby, matching tableViewDidSelectRow.
    for (const char* key : {"在线用户", "周围用户"}) {
        auto* item = new QListWidgetItem(AppResources::text(key), findTableView_);  // owned by the list
        item->setSizeHint(QSize(0, kRowHeight));
    }
    findTableView_->setCurrentRow(0);
    // Keyboard activation and mouse clicks both go to the same row handler.
    connect(findTableView_, &QListWidget::activated, this,
            [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });
    connect(findTableView_, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchBar_);
    layout->addWidget(findTableView_, 1);
    // Tab moves from the field to the list.
    setTabOrder(searchBar_, findTableView_);
}

void FindPeopleViewController::testRegister() {
    // Spaces and tabs around a nickname are not part of it.
    QString text = searchBar_->text();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    // Example: "  bob\t" gives begin 2 and end 5, so the search is for "bob". All-blank text
    // leaves begin equal to end and searches nothing.
    if (begin == end) return;
    // Focus leaves the field before the results screen is shown.
    searchBar_->clearFocus();
    present(new PeopleListTableViewController(PeopleListTableViewController::kByNickName, text.mid(begin, end - begin)));
}

void FindPeopleViewController::tableViewDidSelectRow(int row) {
    // Any other row index does nothing.
    if (row == 0) present(new PeopleListTableViewController(PeopleListTableViewController::kOnline));
    if (row == 1) present(new PeopleListTableViewController(PeopleListTableViewController::kNearby));
}

void FindPeopleViewController::present(QWidget* list) {
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) {
        stack->presentModalViewController(list);
        return;
    }
    // Without a stack, nothing owns the new list, so it is scheduled for deletion.
    list->deleteLater();
}

}  // namespace zv::app

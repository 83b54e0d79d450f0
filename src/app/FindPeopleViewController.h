#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

namespace zv::app {

class ZVNavigationController;

// Tab 4: a nickname search field over two fixed entries, people online and people nearby.
// Each search pushes a fresh result list onto the tab's stack.
class FindPeopleViewController final : public QWidget {
    Q_OBJECT
public:
    FindPeopleViewController();

    QLineEdit* searchBar() const { return searchBar_; }
    QListWidget* findTableView() const { return findTableView_; }

    // Searches for the field's nickname; blank text searches nothing.
    void testRegister();
    void tableViewDidSelectRow(int row);

private:
    void present(QWidget* list);

    QLineEdit* searchBar_;
    QListWidget* findTableView_;
};

}  // namespace zv::app

#pragma once

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "data/ZVProfile.h"
#include "webclient/ZVProfileManager.h"

namespace zv::app {

// The own profile's ten editable fields. A row opens its editor, which changes this
// screen's copy; the save button sends the copy, and only the service's answer, when it is
// the member's full profile, becomes the account's profile. A refused or failed save keeps
// the screen open with its edits and says so.
class MeViewController final : public QWidget, private webclient::ZelvanDelegate {
    Q_OBJECT
public:
    static constexpr int kRows = 10;

    explicit MeViewController(data::ZVProfile profile);
    ~MeViewController() override;

    const data::ZVProfile& profile() const { return profile_; }
    data::ZVProfile& profile() { return profile_; }
    QListView* tableView() const { return tableView_; }
    QToolButton* saveButton() const { return saveButton_; }
    bool isSaving() const { return saving_; }
    QString valueText(int row) const;

    // Opens the editor of a row on this stack.
    void tableViewDidSelectRow(int row);
    void saveAction();
    void reloadData();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;
    void setSaving(bool saving);
    void saveFailed();
    void leave();

    data::ZVProfile profile_;
    std::unique_ptr<webclient::ZVProfileManager> profileManager_;
    QStandardItemModel model_;
    QListView* tableView_;
    QToolButton* saveButton_;
    QLabel* indicatorView_;
    bool saving_ = false;
    bool barItemsSet_ = false;
};

}  // namespace zv::app

#pragma once

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "webclient/ZVImageListDownloaderManager.h"
#include "webclient/ZVPeopleManager.h"

namespace zv::app {

// The result list of one people search. The caller's own entry is left out; an empty
// answer says "no results", a failed search says so instead and keeps what was shown.
// Photos are requested for the rows on screen and matched to rows by their address.
class PeopleListTableViewController final : public QWidget,
                                            private webclient::ZelvanDelegate,
                                            private webclient::ZVImageListDownloaderManagerDelegate {
    Q_OBJECT
public:
    static constexpr std::int32_t kByNickName = 41;
    static constexpr std::int32_t kOnline = 42;
    static constexpr std::int32_t kNearby = 43;

    PeopleListTableViewController(std::int32_t apiType, QString nickName = {});
    ~PeopleListTableViewController() override;

    std::int32_t apiType() const { return apiType_; }
    const QString& nickName() const { return nickName_; }
    const std::vector<webclient::ZVPeople>& peoples() const { return peoples_; }

    void requestData();
    // Opens the person's profile on this list's stack.
    void tableViewDidSelectRow(int row);
    bool isSearching() const { return searching_; }
    // The line over the list: empty while rows are shown.
    QString statusText() const { return statusLabel_->isHidden() ? QString() : statusLabel_->text(); }
    QListView* tableView() const { return tableView_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;
    void downloadFinishWithItem(webclient::ZVImageDownloader& item) override;

    void setSearching(bool searching);
    void showStatus(const QString& text);
    void reloadData();
    void checkDownloadVisibleRows();

    std::int32_t apiType_;
    QString nickName_;
    std::vector<webclient::ZVPeople> peoples_;
    webclient::ZVPeopleManager peoplerManager_;
    webclient::ZVImageListDownloaderManager imageDownloadManager_;
    QStandardItemModel model_;
    QListView* tableView_;
    QLabel* statusLabel_;
    QLabel* indicatorView_;
    bool searching_ = false;
};

}  // namespace zv::app

#pragma once

#include <QListView>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "app/LoadMoreCell.h"
#include "app/PagedList.h"
#include "data/ZVFollow.h"
#include "webclient/ZVImageListDownloaderManager.h"
#include "webclient/ZVProfileManager.h"

namespace zv::app {

// The paged list of a member's followers, or of the members the member follows. Pages of
// the service are appended in order, each member once; the model's last row loads the next
// page, or asks again for a page that failed. Rows are marked "you follow" / "follows you",
// leaving out what the signed-in member's own lists say anyway. Photos are requested for the rows on screen and
// matched to rows by their address. A tapped member opens that member's profile.
class FollowViewController final : public QWidget,
                                   private webclient::ZelvanDelegate,
                                   private webclient::ZVImageListDownloaderManagerDelegate {
    Q_OBJECT
public:
    FollowViewController(QString memberName, bool isFollower);
    ~FollowViewController() override;

    const QString& member_name() const { return member_name_; }
    bool isFollower() const { return isFollower_; }
    const std::vector<data::ZVFollow>& follows() const { return paging_.items(); }
    // The last page that arrived, 0 before the first.
    std::int32_t page() const { return paging_.page(); }
    bool isLoading() const { return paging_.pendingPage() != 0; }
    bool canBeLoadMore() const { return paging_.canBeLoadMore(); }

    // What the load-more row does: the next page, or the failed one again. Nothing while a
    // page is loading or once the last page has arrived.
    void loadMorePage();
    // A member opens the profile on this list's stack; the last row loads more.
    void tableViewDidSelectRow(int row);

    QListView* tableView() const { return tableView_; }
    const LoadMoreCell& loadMoreCell() const { return loadMoreCell_; }
    // Closes the whole presented stack; shown only when the list is in one.
    QToolButton* homeButton() const { return homeButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;
    void downloadFinishWithItem(webclient::ZVImageDownloader& item) override;

    void requestPage(std::int32_t page);
    void pageFailed(std::int32_t page);
    // Rows from the entry `first` of `follows` on are made again; the load-more row stays last.
    void showRowsFrom(std::size_t first);
    void updateLoadMoreRow();
    int loadMoreRow() const { return model_.rowCount() - 1; }
    void checkDownloadVisibleRows();
    void backHome();

    QString member_name_;
    bool isFollower_;
    bool isOwnList_;
    PagedList<data::ZVFollow> paging_;
    webclient::ZVProfileManager profileInstance_;
    webclient::ZVImageListDownloaderManager imageDownloadManager_;
    LoadMoreCell loadMoreCell_;
    QStandardItemModel model_;
    QListView* tableView_;
    QToolButton* homeButton_;
    bool homeShown_ = false;
};

}  // namespace zv::app

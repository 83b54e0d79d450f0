#pragma once

#include <QLabel>
#include <QListView>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/LoadMoreCell.h"
#include "app/MessageListModel.h"
#include "app/MessageRow.h"
#include "app/PagedList.h"
#include "app/PullToRefresh.h"
#include "webclient/ZVImageListDownloaderManager.h"
#include "webclient/ZVMessageManager.h"

namespace zv::app {

class MessageCell;
class ZVRefreshView;

// The common part of the message lists: the rows with the load-more row last, paging one
// page of 20 at a time, pull to refresh (and a refresh button and F5 for mouse and keyboard
// users), the rows' pictures fetched for the rows on screen, and a line telling an empty
// list from a failed one. A subclass says which page to ask for, how an answer becomes rows
// and what a tapped row does.
class MessageViewController : public QWidget,
                              protected webclient::ZelvanDelegate,
                              private webclient::ZVImageListDownloaderManagerDelegate {
    Q_OBJECT
public:
    ~MessageViewController() override;

    // Page 1 again; what is shown stays until it arrives.
    void refresh();
    // The next page (the load-more row); nothing while a page is on its way.
    void loadMore();
    // A row tapped or chosen with Enter: the load-more row loads more.
    void tableViewDidSelectRow(int row);

    const PagedList<MessageRow>& paging() const { return paging_; }
    bool isLoading() const { return paging_.pendingPage() != 0; }
    QListView* tableView() const { return tableView_; }
    MessageListModel& model() { return model_; }
    const MessageListModel& model() const { return model_; }
    LoadMoreCell& loadMoreCell() { return loadMoreCell_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    // The line shown instead of rows: empty list or failure; empty while rows are shown.
    QString statusText() const { return statusLabel_->isHidden() ? QString() : statusLabel_->text(); }
    // Whatever a composer opened from this list sent: the list asks for page 1 again.
    webclient::ZelvanDelegate* postDelegate() { return &postListener_; }

    // The user let go of a pulled list.
    void released();

protected:
    explicit MessageViewController(const QString& name);

    // Shows the records kept from an earlier visit and asks for page 1 once on screen. Rows of later
    // answers that were not among these are marked unread when `marksUnread`.
    void open(std::vector<MessageRow> cached, bool marksUnread);
    // Asks the manager for a page; its answer comes back to zelvanActionDidFinishWithResult.
    virtual void requestPage(std::int32_t page) = 0;
    // An answer's rows; nothing when the answer is not a page of this list.
    virtual std::optional<std::vector<MessageRow>> rowsOf(const webclient::ZelvanResult& result) = 0;
    virtual void didSelectRow(const MessageRow& row, int index) = 0;
    // A sheet of actions on `row`, cancel first. `act` gets the chosen action (1 for the first
    // key) and where the row stands then, as rows may move while the sheet is open; nothing
    // when the row or the screen is gone.
    void showRowActions(const MessageRow& row, std::initializer_list<const char*> actionKeys,
                        std::function<void(std::size_t action, int index)> act);
    // A row's picture was tapped; the status lists open it in full.
    virtual void didTapPicture(const MessageRow&, const QPixmap&) {}
    // Adds a button beside refresh in the bar item.
    void addBarButton(QToolButton* button);
    // Takes a record out of the list (it was deleted).
    void removeRow(const std::string& id);

    webclient::ZVMessageManager messageMgr;

    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PostListener final : public webclient::ZelvanDelegate {
    public:
        explicit PostListener(MessageViewController& list) : list_(list) {}
        void zelvanActionDidFinishWithResult(const webclient::ZelvanResult&) override { list_.refresh(); }

    private:
        MessageViewController& list_;
    };

    // The pull gesture, in the list's content offsets (negative past the top).
    void scrolledTo(double contentOffset);
    void downloadFinishWithItem(webclient::ZVImageDownloader& item) override;
    void checkDownloadVisibleRows();
    void setHeaderState(PullToRefresh::State state);
    void endLoading();
    void showStatus(const QString& text);
    void installBarItem();
    void askFirstPage();

    PagedList<MessageRow> paging_;
    PullToRefresh pull_;
    LoadMoreCell loadMoreCell_;
    MessageListModel model_;
    webclient::ZVImageListDownloaderManager imageDownloadManager_;
    webclient::ZVImageListDownloaderManager imageContentDownloadManager_;
    std::unordered_set<std::string> known_;
    bool marksUnread_ = false;
    bool barItemInstalled_ = false;
    // Page 1 waits until the list is first on screen: tabs never looked at ask nothing.
    bool firstPagePending_ = false;
    QPoint pressedAt_;
    PostListener postListener_{*this};
    ZVRefreshView* refreshView_;
    QLabel* statusLabel_;
    QListView* tableView_;
    MessageCell* cell_;
    QWidget* barItem_;
    QToolButton* refreshButton_;
};

}  // namespace zv::app

/*
 * Shared base for the message list screens, tying a PagedList of rows, the list model, the
 * pull-to-refresh state, two picture downloaders, a status line and a bar item together. open()
 * seeds rows from a cache and leaves page 1 pending until the widget is shown. requestPage,
 * supplied by a subclass, goes to messageMgr, whose answer comes back through
 * zelvanActionDidFinishWithResult, rowsOf, paging_.pageArrived and model_.setRows. Scrolling,
 * resets and inserts start picture downloads for the rows on screen, and each finished picture is
 * stored in the model under its address. The pull gesture comes from QScroller events seen by
 * eventFilter and goes through scrolledTo and released.
 */
#include "app/MessageViewController.h"

#include <cmath>

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/ListPhotos.h"
#include "app/MessageCell.h"
#include "app/PromptView.h"
#include "app/ZVNavigationController.h"
#include "app/ZVRefreshView.h"
#include "platform/Alerts.h"

namespace zv::app {

namespace {

// Row photos and status pictures are told apart by the downloaders' tags.
constexpr std::int32_t kPhotoTag = 100;
// Each manager carries one of these tags; downloadFinishWithItem re-measures rows only for
// pictures tagged kContentTag.
constexpr std::int32_t kContentTag = 10;

// Reads the pixels as tightly packed RGBA rows, 4 bytes each. The QImage only wraps the picture's
// buffer, so copy() gives the pixmap its own pixels.
QPixmap toPixmap(const webclient::Picture& picture) {
    const QImage image(picture.pixels().data(), picture.width(), picture.height(), picture.width() * 4,
                       QImage::Format_RGBA8888);
    return QPixmap::fromImage(image.copy());
}

}  // namespace

// paging_ identifies rows by their id. The initialisers depend on declaration order: loadMoreCell_
// is built before model_, tableView_ before cell_, and barItem_ before refreshButton_.
MessageViewController::MessageViewController(const QString& name)
    : paging_([](const MessageRow& row) { return row.id; }),
      model_(loadMoreCell_),
      refreshView_(new ZVRefreshView(this)),
      statusLabel_(new QLabel(this)),
      tableView_(new QListView(this)),
      cell_(new MessageCell(tableView_)),
      barItem_(new QWidget(this)),
      refreshButton_(new QToolButton(barItem_)) {
    setObjectName(name);
    // This controller receives the manager's answers and both downloaders' completions; the
    // destructor clears these delegates.
    messageMgr.setDelegate(this);
    imageDownloadManager_.setDelegate(this);
    imageDownloadManager_.setDownloadItemTag(kPhotoTag);
    imageContentDownloadManager_.setDelegate(this);
    imageContentDownloadManager_.setDownloadItemTag(kContentTag);

    tableView_->setModel(&model_);
    tableView_->setItemDelegate(cell_);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows re-measure their wrapped text when the list's width changes.
    tableView_->setResizeMode(QListView::Adjust);
    // The view's own filter catches Space, and the viewport's filter catches press positions and
    // scroll events.
    tableView_->installEventFilter(this);
    tableView_->viewport()->installEventFilter(this);
    // Touch pulls the list; mouse and keyboard users have the refresh button and F5.
    QScroller::grabGesture(tableView_->viewport(), QScroller::TouchGesture);
    connect(QScroller::scroller(tableView_->viewport()), &QScroller::stateChanged, this,
            [this](QScroller::State state) {
                // Any state other than Dragging counts as letting go; released() then decides
                // whether the pull went far enough to refresh.
                if (state != QScroller::Dragging) released();
            });
    connect(tableView_, &QListView::activated, this, [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const MessageRow* row = model_.row(index.row());
        const QRect picture = MessageCell::pictureRect(tableView_->visualRect(index), index);
        // pressedAt_ was recorded by eventFilter at the press before this click. A hit on the
        // picture opens it instead of selecting the row; the load-more row has no entry and falls
        // through to selection.
        if (row && picture.contains(pressedAt_)) {
            didTapPicture(*row, index.data(MessageListModel::ThumbnailRole).value<QPixmap>());
            return;
        }
        tableViewDidSelectRow(index.row());
    });
    // Downloads are rechecked whenever rows may have come on screen: on scrolling, on a reset and
    // on an insert.
    connect(tableView_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkDownloadVisibleRows(); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { checkDownloadVisibleRows(); });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] { checkDownloadVisibleRows(); });

    refreshView_->hide();
    statusLabel_->setObjectName("messageStatusLabel");
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setStyleSheet("color: #6b6b6b; font-size: 15px; padding: 16px;");
    statusLabel_->hide();

    refreshButton_->setIcon(AppResources::icon("refresh"));
    refreshButton_->setIconSize(QSize(22, 22));
    refreshButton_->setAutoRaise(true);
    refreshButton_->setAccessibleName(AppResources::text("MESSAGE_REFRESH"));
    refreshButton_->setToolTip(AppResources::text("MESSAGE_REFRESH"));
    connect(refreshButton_, &QToolButton::clicked, this, &MessageViewController::refresh);
    // F5 refreshes the list that has the focus, also a list inside the zone's switch.
    new QShortcut(QKeySequence::Refresh, this, this, &MessageViewController::refresh, Qt::WidgetWithChildrenShortcut);
    auto* barLayout = new QHBoxLayout(barItem_);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(2);
    barLayout->addWidget(refreshButton_);
    barItem_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(refreshView_);
    layout->addWidget(statusLabel_);
    layout->addWidget(tableView_, 1);
    // Focusing the controller focuses the list, so F5 and Space reach it.
    setFocusProxy(tableView_);
}

MessageViewController::~MessageViewController() {
    messageMgr.setDelegate(nullptr);
    imageDownloadManager_.setDelegate(nullptr);
    imageContentDownloadManager_.setDelegate(nullptr);
    imageDownloadManager_.stopDownloadAllImages();
    imageContentDownloadManager_.stopDownloadAllImages();
}

void MessageViewController::addBarButton(QToolButton* button) {
    button->setParent(barItem_);
    barItem_->layout()->addWidget(button);
}

// known_ is rebuilt from the cache so that, with `marksUnread`, only rows absent from it get
// marked. A request already in flight is cancelled, and page 1 is only marked pending here; it is
// asked now if visible, otherwise by showEvent.
void MessageViewController::open(std::vector<MessageRow> cached, bool marksUnread) {
    marksUnread_ = marksUnread;
    known_.clear();
    for (const MessageRow& row : cached) known_.insert(row.id);
    const std::int32_t page = paging_.openWithCache(std::move(cached));
    model_.setRows(paging_.items(), true, 0);
    showStatus({});
    pull_.begin();
    setHeaderState(PullToRefresh::Loading);
    loadMoreCell_.setCanBeLoadMore(false);
    messageMgr.cancelRequest();
    firstPagePending_ = page == 1;
    if (isVisible()) askFirstPage();
}

// A one-shot: the flag is cleared before the request so page 1 is asked once.
void MessageViewController::askFirstPage() {
    if (!firstPagePending_) return;
    firstPagePending_ = false;
    requestPage(1);
}

// A list never shown has its first page still pending, and refresh just asks it. Otherwise any
// request in flight is cancelled and the page paging_ gives is asked. The header goes to Loading
// in both cases.
void MessageViewController::refresh() {
    if (firstPagePending_) {
        askFirstPage();
    } else if (const auto page = paging_.refresh()) {
        messageMgr.cancelRequest();
        loadMoreCell_.stopLoadMore();
        requestPage(*page);
    }
    pull_.begin();
    setHeaderState(PullToRefresh::Loading);
}

void MessageViewController::loadMore() {
    const auto page = paging_.loadMore();
    if (!page) return;
    loadMoreCell_.startLoadMore();
    requestPage(*page);
}

void MessageViewController::tableViewDidSelectRow(int row) {
    // Checked first, since model_.row gives null for the load-more row.
    if (row == model_.loadMoreRow()) {
        loadMore();
        return;
    }
    const MessageRow* entry = model_.row(row);
    if (!entry) return;
    // The unread mark is cleared before the subclass acts on the row.
    model_.markRead(row);
    didSelectRow(*entry, row);
}

void MessageViewController::removeRow(const std::string& id) {
    // An unknown id changes nothing; otherwise the model is reset, as every later row shifts.
    if (!paging_.remove(id)) return;
    model_.setRows(paging_.items(), true, 0);
    if (paging_.items().empty()) showStatus(AppResources::text("MESSAGE_LIST_EMPTY"));
}

void MessageViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    // A pending page of 0 means none is awaited, so such an answer is dropped.
    const std::int32_t page = paging_.pendingPage();
    if (page == 0) return;
    auto rows = rowsOf(result);
    if (!rows) return;
    if (marksUnread_) {
        for (const MessageRow& row : *rows) {
            // insert().second is true only for an id seen for the first time, so rows already
            // known stay unmarked.
            if (known_.insert(row.id).second) model_.markUnread(row.id);
        }
    }
    // With no change nothing on screen moves; only an answer that replaced the rows stamps the
    // refresh date.
    const auto change = paging_.pageArrived(page, std::move(*rows));
    if (!change) return;
    if (change->replaced) refreshView_->setRefreshDate(QDateTime::currentDateTime());
    endLoading();
    model_.setRows(paging_.items(), change->replaced, change->first);
    showStatus(paging_.items().empty() ? AppResources::text("MESSAGE_LIST_EMPTY") : QString());
}

void MessageViewController::zelvanActionDidFailWithResult(const platform::HttpError*) {
    // A failure paging_ does not accept leaves the screen as it is.
    if (!paging_.pageFailed(paging_.pendingPage())) return;
    endLoading();
    PromptView::promtViewInstance().showInView(AppResources::text("request_fail"), this, QRect(100, 100, 100, 50));
    // Rows already shown stay; an empty list must not read as having nothing in it.
    showStatus(paging_.items().empty() ? AppResources::text("MESSAGE_LIST_FAILED") : QString());
}

void MessageViewController::endLoading() {
    loadMoreCell_.stopLoadMore();
    // The load-more row becomes usable only if paging_ says more pages remain.
    loadMoreCell_.setCanBeLoadMore(paging_.canBeLoadMore());
    pull_.finish();
    setHeaderState(pull_.state());
}

void MessageViewController::showStatus(const QString& text) {
    statusLabel_->setText(text);
    statusLabel_->setVisible(!text.isEmpty());
}

void MessageViewController::setHeaderState(PullToRefresh::State state) {
    refreshView_->setState(state);
    // While loading the header stays in view above the rows.
    refreshView_->setVisible(state != PullToRefresh::Pull || tableView_->verticalScrollBar()->value() < 0);
}

void MessageViewController::scrolledTo(double contentOffset) {
    // scrolled() returns true when the pull state changed, and only then is the header updated.
    if (pull_.scrolled(contentOffset)) setHeaderState(pull_.state());
    if (pull_.state() != PullToRefresh::Loading) refreshView_->setVisible(contentOffset < 0);
}

void MessageViewController::released() {
    // True when the pull went far enough: the pull state is finished first so refresh() can begin
    // it again as Loading.
    if (pull_.released()) {
        pull_.finish();
        refresh();
        return;
    }
    // A short pull hides the header unless a load is under way.
    if (pull_.state() != PullToRefresh::Loading) refreshView_->hide();
}

bool MessageViewController::eventFilter(QObject* watched, QEvent* event) {
    // Space opens the chosen row's picture, as a tap on it does.
    if (watched == tableView_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const QModelIndex current = tableView_->currentIndex();
        const MessageRow* row = model_.row(current.row());
        const QPixmap picture = current.data(MessageListModel::ThumbnailRole).value<QPixmap>();
        if (row && !picture.isNull()) {
            didTapPicture(*row, picture);
            return true;
        }
    }
    if (watched == tableView_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::Scroll) {
            const auto* scroll = static_cast<QScrollEvent*>(event);
            // Past the top the scroller overshoots instead of moving the content.
            const double offset = scroll->contentPos().y() > 0 ? scroll->contentPos().y()
                                                               : -std::abs(scroll->overshootDistance().y());
            scrolledTo(offset);
        }
    }
    // Events pass on unconsumed, except Space on a row with a picture.
    return QWidget::eventFilter(watched, event);
}

void MessageViewController::showRowActions(const MessageRow& row, std::initializer_list<const char*> actionKeys,
                                           std::function<void(std::size_t action, int index)> act) {
    // Cancel is button 0, so the first action key is button 1.
    platform::Alert sheet;
    sheet.title = row.nickName.toStdString();
    sheet.message = row.text.toStdString();
    sheet.buttons.push_back(AppResources::text("取消").toStdString());
    for (const char* key : actionKeys) sheet.buttons.push_back(AppResources::text(key).toStdString());
    // The row's id is captured instead of its index, and the index is looked up at click time. A
    // QPointer that has gone null, or a row no longer present, gives -1, and then nothing runs.
    sheet.clicked = [self = QPointer<MessageViewController>(this), id = row.id, act = std::move(act)](std::size_t button) {
        const int index = self ? self->model().rowOf(id) : -1;
        if (button > 0 && index >= 0) act(button, index);
    };
    platform::AlertPresenter::current().showAlert(sheet);
}

void MessageViewController::checkDownloadVisibleRows() {
    // Every path returned here is used below as a record row.
    const std::vector<webclient::IndexPath> visible = visibleRows(*tableView_, model_.loadMoreRow());
    if (visible.empty()) return;
    for (const webclient::IndexPath& path : visible) {
        const MessageRow* entry = model_.row(path.row);
        // Addresses already in the model are never downloaded again.
        if (!entry->photoUrl.isEmpty() && !model_.hasPicture(entry->photoUrl)) {
            imageDownloadManager_.startDownloadImage(entry->photoUrl.toStdString(), path);
        }
        if (!entry->thumbnailUrl.isEmpty() && !model_.hasPicture(entry->thumbnailUrl)) {
            imageContentDownloadManager_.startDownloadImage(entry->thumbnailUrl.toStdString(), path);
        }
    }
    imageDownloadManager_.checkDownloadVisibleIndexPaths(visible);
    imageContentDownloadManager_.checkDownloadVisibleIndexPaths(visible);
}

void MessageViewController::downloadFinishWithItem(webclient::ZVImageDownloader& item) {
    // A finished item without an image or an address is ignored.
    if (!item.downloadImage() || item.imageUrl().empty()) return;
    const QString url = QString::fromStdString(item.imageUrl());
    model_.setPicture(url, toPixmap(*item.downloadImage()));
    // Only status pictures change a row's height; photos are redrawn by setPicture's dataChanged.
    // All rows are scanned, as several rows may show one picture.
    if (item.downloadTag() != kContentTag) return;
    for (int row = 0; row < model_.loadMoreRow(); ++row) {
        if (model_.row(row)->thumbnailUrl == url) emit cell_->sizeHintChanged(model_.index(row));
    }
}

void MessageViewController::installBarItem() {
    ZVNavigationController* stack = ZVNavigationController::of(this);
    // Installed once, and only while this controller is on top of its navigation stack; otherwise
    // the next show tries again.
    if (barItemInstalled_ || !stack || stack->topViewController() != this) return;
    barItemInstalled_ = true;
    stack->setBarItems(this, nullptr, barItem_);
}

void MessageViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    installBarItem();
    // The first time the list is shown, the pending page 1 is asked for.
    askFirstPage();
    checkDownloadVisibleRows();
}

void MessageViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding stops every picture download; showEvent restarts them for visible rows that still
    // lack pictures.
    imageDownloadManager_.stopDownloadAllImages();
    imageContentDownloadManager_.stopDownloadAllImages();
}

void MessageViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A bigger list may bring more rows on screen.
    checkDownloadVisibleRows();
}

}  // namespace zv::app

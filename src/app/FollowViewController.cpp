/*
 * Shows one member's followers or followings as a paged QListView, using a PagedList for the items
 * and a ZVProfileManager for the requests. A page request goes out, the result comes back through
 * the Zelvan delegate methods, and paging_ reports which entries changed. showRowsFrom then
 * rebuilds the model from that entry while keeping the load-more row last. updateLoadMoreRow runs
 * after every request, arrival and failure, so that row's state and texts follow paging_. Photos
 * are requested from scroll, resize, show and new rows, and are matched back to rows by their
 * address.
 */
#include "app/FollowViewController.h"

#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/FollowCell.h"
#include "app/FollowMarks.h"
#include "app/ListPhotos.h"
#include "app/PicturePixmap.h"
#include "app/PromptView.h"
#include "app/SocialScreens.h"
#include "app/ZVNavigationController.h"
#include "data/ZVAccount.h"

namespace zv::app {

namespace {

// An absent text becomes a null QString, which the spoken text later drops.
QString toQString(const data::ZVFollow::Text& text) { return text ? QString::fromStdString(*text) : QString(); }

// Whether the list is the signed-in member's own (the service lists the caller's for no name).
bool isOwnList(const QString& memberName) {
    const data::ZVAccount* account = data::zvCurrentAccount();
    // With no signed-in account only an empty name counts as the own list.
    return memberName.isEmpty() || (account && memberName.toStdString() == account->profile().username);
}

}  // namespace

FollowViewController::FollowViewController(QString memberName, bool isFollower)
    : member_name_(std::move(memberName)),
      isFollower_(isFollower),
      isOwnList_(isOwnList(member_name_)),
      // A member is listed once however the pages shift while they are read.
      paging_([](const data::ZVFollow& follow) { return follow.f_user_id.value_or(""); }),
      tableView_(new QListView(this)),
      homeButton_(new QToolButton(this)) {
    setObjectName("FollowViewController");
    setWindowTitle(AppResources::text(isFollower_ ? "粉丝" : "关注"));
    // Both managers report back to this object; the destructor clears these links again.
    profileInstance_.setDelegate(this);
    imageDownloadManager_.setDelegate(this);

    homeButton_->setIcon(AppResources::icon("home"));
    homeButton_->setAccessibleName(AppResources::text("NAV_HOME"));
    homeButton_->setToolTip(AppResources::text("NAV_HOME"));
    homeButton_->setFocusPolicy(Qt::TabFocus);
    connect(homeButton_, &QToolButton::clicked, this, &FollowViewController::backHome);
    // Until a stack takes it over as a bar item.
    homeButton_->hide();

    tableView_->setModel(&model_);
    // The delegate is parented to the view and draws the last row from loadMoreCell_'s state.
    tableView_->setItemDelegate(new FollowCell(loadMoreCell_, tableView_));
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setAccessibleName(windowTitle());
    // A stack focusing the screen puts keyboard users in the list.
    setFocusProxy(tableView_);
    connect(tableView_, &QListView::activated, this,
            [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });
    // Where a single click already activates, a second connection would act twice.
    if (!tableView_->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, tableView_)) {
        connect(tableView_, &QListView::clicked, this,
                [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });
    }
    // Scrolling brings new rows on screen, so their photos are requested.
    connect(tableView_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkDownloadVisibleRows(); });
    connect(&loadMoreCell_, &LoadMoreCell::changed, this, [this] {
        // Only the load-more row is repainted when that cell's state changes.
        tableView_->viewport()->update(tableView_->visualRect(model_.index(loadMoreRow(), 0)));
    });

    // From here on the model always has this row, so loadMoreRow() is never -1 and member rows are
    // inserted before it.
    auto* loadMore = new QStandardItem;  // owned by the model
    loadMore->setData(true, FollowCell::LoadMoreRole);
    model_.appendRow(loadMore);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView_);

    // refresh() gives the first page to ask for; nothing is requested when it gives none.
    if (const auto first = paging_.refresh()) requestPage(*first);
}

FollowViewController::~FollowViewController() {
    profileInstance_.setDelegate(nullptr);
    imageDownloadManager_.setDelegate(nullptr);
    imageDownloadManager_.stopDownloadAllImages();
}

void FollowViewController::loadMorePage() {
    if (const auto next = paging_.loadMore()) requestPage(*next);
}

void FollowViewController::requestPage(std::int32_t page) {
    const std::string member = member_name_.toStdString();
    if (isFollower_) {
        profileInstance_.getFollowerList(member, page);
    } else {
        profileInstance_.getFollowingList(member, page);
    }
    // paging_ has already marked the page as pending, so the row switches to its loading state.
    updateLoadMoreRow();
}

void FollowViewController::tableViewDidSelectRow(int row) {
    // The load-more row is checked first because it carries no member data.
    if (row == loadMoreRow()) {
        loadMorePage();
        return;
    }
    const QModelIndex index = model_.index(row, 0);
    if (!index.isValid()) return;
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) {
        // The photo already shown goes along, or a null pixmap when none has arrived.
        stack->pushViewController(SocialScreens::profile(index.data(FollowCell::UserNameRole).toString(),
                                                         index.data(Qt::DecorationRole).value<QPixmap>()));
    }
}

void FollowViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    // The response is taken to be for the page that paging_ holds as pending.
    const std::int32_t page = paging_.pendingPage();
    // Any other alternative of the result counts as a failed page.
    const auto* follows = std::get_if<std::vector<data::ZVFollow>>(&result);
    // A refused page arrives as an empty list; the manager has shown the service's reason.
    if (!follows || !profileInstance_.isSucced()) {
        pageFailed(page);
        return;
    }
    // pageArrived reports the first entry that changed; when it reports nothing, no rows are
    // rebuilt.
    if (const auto change = paging_.pageArrived(page, *follows)) showRowsFrom(change->first);
    updateLoadMoreRow();
}

void FollowViewController::zelvanActionDidFailWithResult(const platform::HttpError*) {
    // The prompt appears at a fixed rectangle inside this widget before the page is marked failed.
    PromptView::promtViewInstance().showInView(AppResources::text("request_fail"), this, QRect(100, 100, 100, 50));
    pageFailed(paging_.pendingPage());
}

void FollowViewController::pageFailed(std::int32_t page) {
    paging_.pageFailed(page);
    updateLoadMoreRow();
}

void FollowViewController::showRowsFrom(std::size_t first) {
    const int firstRow = static_cast<int>(first);
    // With 25 member rows the load-more row is row 25; first = 20 removes rows 20–24, and the loop
    // then inserts entries 20 onward before the load-more row.
    if (loadMoreRow() > firstRow) model_.removeRows(firstRow, loadMoreRow() - firstRow);
    const std::vector<data::ZVFollow>& follows = paging_.items();
    for (std::size_t i = first; i < follows.size(); ++i) {
        const data::ZVFollow& follow = follows[i];
        auto* item = new QStandardItem;  // owned by the model
        const QString nick = toQString(follow.f_nick_name);
        const QString since = toQString(follow.f_create_time);
        // In the member's own lists one relation goes without saying: every follower follows
        // the member, and the member follows everyone followed.
        const bool ownFollowers = isOwnList_ && isFollower_;
        const bool ownFollowing = isOwnList_ && !isFollower_;
        // Passing no flag for the self-evident relation drops that mark.
        const QStringList marks =
            FollowMarks::texts(ownFollowing ? std::nullopt : follow.f_self_following_flag,
                               ownFollowers ? std::nullopt : follow.f_self_follower_flag);
        item->setData(nick, FollowCell::NickNameRole);
        item->setData(since, FollowCell::CreateTimeRole);
        item->setData(toQString(follow.f_photo), FollowCell::PhotoUrlRole);
        item->setData(toQString(follow.f_user_name), FollowCell::UserNameRole);
        item->setData(marks, FollowCell::MarksRole);
        // Empty parts are removed before joining: a nickname, no date and one mark give "nick,
        // mark".
        QStringList spoken = QStringList{nick, since} + marks;
        spoken.removeAll(QString());
        item->setData(spoken.join(", "), Qt::AccessibleTextRole);
        const std::string url = follow.f_photo.value_or("");
        // A photo already in the download cache is shown at once; an empty address is never looked
        // up.
        if (const auto picture = imageDownloadManager_.cacheImagesDic().find(url); !url.empty() && picture) {
            item->setData(toPixmap(*picture), Qt::DecorationRole);
        }
        // loadMoreRow() grows with every insert, so the items stay in order and the load-more row
        // stays last.
        model_.insertRow(loadMoreRow(), item);
    }
    // Gives keyboard users a starting row the first time rows appear.
    if (!tableView_->currentIndex().isValid()) tableView_->setCurrentIndex(model_.index(0, 0));
    // The new rows may already be on screen and need their photos.
    checkDownloadVisibleRows();
}

void FollowViewController::updateLoadMoreRow() {
    if (isLoading()) {
        loadMoreCell_.startLoadMore();
    } else {
        loadMoreCell_.stopLoadMore();
    }
    loadMoreCell_.setCanBeLoadMore(paging_.canBeLoadMore());
    QStandardItem* row = model_.item(loadMoreRow());
    // "List end" when members exist; otherwise the empty-list text for followers or for
    // followings.
    const char* endKey = !follows().empty() ? "FOLLOW_LIST_END" : isFollower_ ? "FOLLOWERS_NONE" : "FOLLOWING_NONE";
    row->setData(AppResources::text(endKey), FollowCell::EndTextRole);
    const bool ended = !isLoading() && !paging_.canBeLoadMore();
    // Screen readers hear the end text only once nothing is loading and nothing more can be
    // loaded; otherwise they hear the cell's current text.
    row->setData(ended ? AppResources::text(endKey) : loadMoreCell_.text(), Qt::AccessibleTextRole);
}

void FollowViewController::checkDownloadVisibleRows() {
    // Only rows above the load-more row are considered, each by its photo address role.
    startVisiblePhotos(imageDownloadManager_, *tableView_, model_, loadMoreRow(), FollowCell::PhotoUrlRole);
}

void FollowViewController::downloadFinishWithItem(webclient::ZVImageDownloader& item) {
    // The arrived image is set on every member row whose photo address matches the download.
    setArrivedPhoto(model_, loadMoreRow(), FollowCell::PhotoUrlRole, item);
}

void FollowViewController::backHome() {
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) stack->dismissModalViewController();
}

void FollowViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The bar items are set once, and only in a presented stack; otherwise the home button stays
    // hidden, and the check runs again at the next show.
    if (!homeShown_) {
        ZVNavigationController* stack = ZVNavigationController::of(this);
        if (stack && stack->isPresented()) {
            homeShown_ = true;
            stack->setBarItems(this, nullptr, homeButton_);
        }
    }
    checkDownloadVisibleRows();
}

// A taller window brings rows on screen without a scroll.
void FollowViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    checkDownloadVisibleRows();
}

void FollowViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Downloads stop while hidden; showEvent requests the visible rows again.
    imageDownloadManager_.stopDownloadAllImages();
}

}  // namespace zv::app

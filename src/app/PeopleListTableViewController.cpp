/*
 * Runs one people search, chosen by apiType, and shows its results in a list drawn by PeopleCell.
 * The constructor starts the request. The people manager answers through
 * zelvanActionDidFinishWithResult or zelvanActionDidFailWithResult, which fill peoples_, rebuild
 * the item model in reloadData and set the status line. Photo downloads are started for the rows
 * on screen whenever the list scrolls, resizes, is shown or is rebuilt. Each arriving picture goes
 * into the row whose photo address matches it. Hiding the screen or rebuilding the list stops the
 * downloads.
 */
#include "app/PeopleListTableViewController.h"

#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/FollowMarks.h"
#include "app/ListPhotos.h"
#include "app/PeopleCell.h"
#include "app/PicturePixmap.h"
#include "app/SocialScreens.h"
#include "app/PromptView.h"
#include "app/ZVNavigationController.h"

namespace zv::app {

namespace {

// A missing text becomes a null QString, which the spoken-text join in reloadData later drops.
QString toQString(const webclient::ZVPeople::Text& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// Any apiType other than the three searches gets the followers title.
QString titleFor(std::int32_t apiType, const QString& nickName) {
    switch (apiType) {
        case PeopleListTableViewController::kByNickName:
            return QStringLiteral("%1(%2)").arg(AppResources::text("NAV_TITLE_FIND_PEOPLE"), nickName);
        case PeopleListTableViewController::kOnline:
            return AppResources::text("在线用户");
        case PeopleListTableViewController::kNearby:
            return AppResources::text("附近用户");
        default:
            return AppResources::text("粉丝");
    }
}

}  // namespace

PeopleListTableViewController::PeopleListTableViewController(std::int32_t apiType, QString nickName)
    : apiType_(apiType),
      nickName_(std::move(nickName)),
      tableView_(new QListView(this)),
      statusLabel_(new QLabel(this)),
      indicatorView_(new QLabel(this)) {
    setObjectName("PeopleListTableViewController");
    setWindowTitle(titleFor(apiType_, nickName_));
    // Both delegates are set before requestData runs at the end of the constructor, so the first
    // answer already has a receiver.
    peoplerManager_.setDelegate(this);
    imageDownloadManager_.setDelegate(this);

    tableView_->setModel(&model_);
    // The delegate is parented to the view, so it is destroyed together with it.
    tableView_->setItemDelegate(new PeopleCell(tableView_));
    tableView_->setUniformItemSizes(true);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are as wide as the list; there is never anything to scroll sideways to.
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setAccessibleName(windowTitle());
    // A stack focusing the screen puts keyboard users in the list.
    setFocusProxy(tableView_);
    // Both activated and clicked lead to the row's profile; activated also covers the keyboard.
    connect(tableView_, &QListView::activated, this, [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });
    // Scrolling brings new rows on screen, so their photos are requested as they appear.
    connect(tableView_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkDownloadVisibleRows(); });

    statusLabel_->setObjectName("noResultLabel");
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setStyleSheet("color: #6b6b6b; font-size: 15px; padding: 16px;");
    statusLabel_->hide();

    indicatorView_->setTextFormat(Qt::PlainText);
    indicatorView_->setAlignment(Qt::AlignCenter);
    indicatorView_->setStyleSheet("color: #6b6b6b; font-size: 13px;");
    indicatorView_->setText(AppResources::text("PEOPLE_SEARCHING"));
    indicatorView_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(indicatorView_);
    layout->addWidget(statusLabel_);
    layout->addWidget(tableView_, 1);
    // The search starts as soon as the screen is built, before it is shown.
    requestData();
}

// Detaches this object from both managers before its members are destroyed, then stops any
// downloads still running.
PeopleListTableViewController::~PeopleListTableViewController() {
    peoplerManager_.setDelegate(nullptr);
    imageDownloadManager_.setDelegate(nullptr);
    imageDownloadManager_.stopDownloadAllImages();
}

// An apiType with no matching search sends nothing and leaves the searching indicator hidden.
void PeopleListTableViewController::requestData() {
    switch (apiType_) {
        case kByNickName:
            peoplerManager_.findONLinePeopleByNickName(nickName_.toStdString());
            break;
        case kOnline:
            peoplerManager_.findOnLinePeople();
            break;
        case kNearby:
            peoplerManager_.findNearPeople();
            break;
        default:
            return;
    }
    setSearching(true);
}

void PeopleListTableViewController::setSearching(bool searching) {
    searching_ = searching;
    indicatorView_->setVisible(searching);
}

void PeopleListTableViewController::showStatus(const QString& text) {
    statusLabel_->setText(text);
    // An empty text hides the label, and statusText then reads as empty.
    statusLabel_->setVisible(!text.isEmpty());
}

void PeopleListTableViewController::tableViewDidSelectRow(int row) {
    const QModelIndex index = model_.index(row, 0);
    // Rows that no longer exist, for example after a rebuild, are ignored.
    if (!index.isValid()) return;
    // Nothing opens when the list is not on a navigation stack. The photo already shown in the row
    // is passed along to the profile.
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) {
        stack->pushViewController(SocialScreens::profile(index.data(PeopleCell::UserNameRole).toString(),
                                                         index.data(Qt::DecorationRole).value<QPixmap>()));
    }
}

void PeopleListTableViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    setSearching(false);
    // A failed search replaces any earlier rows with an empty list and the failure text.
    if (!peoplerManager_.isSucced()) {
        // The manager has shown the service's reason; the list it answers with is empty.
        peoples_.clear();
        reloadData();
        showStatus(AppResources::text("PEOPLE_SEARCH_FAILED"));
        return;
    }
    // An answer of another kind leaves the list empty and shows "No Results".
    const auto* found = std::get_if<std::vector<webclient::ZVPeople>>(&result);
    peoples_.clear();
    if (found) {
        for (const webclient::ZVPeople& person : *found) {
            // Only the literal "True" marks the caller's own entry; a missing flag keeps the
            // person in the list.
            if (person.is_self_user.value_or("") == "True") continue;
            peoples_.push_back(person);
        }
    }
    reloadData();
    showStatus(peoples_.empty() ? AppResources::text("No Results") : QString());
}

void PeopleListTableViewController::zelvanActionDidFailWithResult(const platform::HttpError*) {
    setSearching(false);
    PromptView::promtViewInstance().showInView(AppResources::text("request_fail"), this, QRect(100, 100, 100, 50));
    // What was shown stays; an empty list must not read as "no results".
    showStatus(peoples_.empty() ? AppResources::text("PEOPLE_SEARCH_FAILED") : QString());
}

void PeopleListTableViewController::reloadData() {
    // Downloads started for the old rows are stopped before those rows are thrown away.
    imageDownloadManager_.stopDownloadAllImages();
    model_.clear();
    for (const webclient::ZVPeople& person : peoples_) {
        auto* item = new QStandardItem;  // owned by the model
        const QString nick = toQString(person.nick_name);
        const QString lastLogin = toQString(person.last_login);
        // The service names the sex in Chinese ("男", "女"); the string tables say it in the user's language.
        const QString sex = person.sex && !person.sex->empty() ? AppResources::text(*person.sex) : QString();
        item->setData(nick, PeopleCell::NickNameRole);
        item->setData(lastLogin, PeopleCell::LastLoginRole);
        item->setData(sex, PeopleCell::SexRole);
        item->setData(toQString(person.photo), PeopleCell::PhotoUrlRole);
        item->setData(toQString(person.user_name), PeopleCell::UserNameRole);
        const QStringList marks = FollowMarks::texts(person.self_following_falg, person.self_follower_flag);
        item->setData(marks, PeopleCell::MarksRole);
        // The screen-reader text joins nick, last login, sex and marks. removeAll drops the empty
        // parts, so no stray ", " appears.
        QStringList spoken = QStringList{nick, lastLogin, sex} + marks;
        spoken.removeAll(QString());
        item->setData(spoken.join(", "), Qt::AccessibleTextRole);
        const std::string url = person.photo.value_or("");
        // Photos already in the download cache are set at once. The empty-address check keeps rows
        // without an address from taking a cached entry.
        if (const auto picture = imageDownloadManager_.cacheImagesDic().find(url); !url.empty() && picture) {
            item->setData(toPixmap(*picture), Qt::DecorationRole);
        }
        model_.appendRow(item);
    }
    // The first row becomes current, so focus arriving in the list lands on a person.
    if (model_.rowCount() > 0) tableView_->setCurrentIndex(model_.index(0, 0));
    // Runs after the rows exist, so the ones on screen get their photos requested.
    checkDownloadVisibleRows();
}

void PeopleListTableViewController::checkDownloadVisibleRows() {
    // Passes the model, its row count and the role that holds each row's photo address; the helper
    // works out which rows are on screen.
    startVisiblePhotos(imageDownloadManager_, *tableView_, model_, model_.rowCount(), PeopleCell::PhotoUrlRole);
}

void PeopleListTableViewController::downloadFinishWithItem(webclient::ZVImageDownloader& item) {
    // The arriving picture is matched against PhotoUrlRole across all rows.
    setArrivedPhoto(model_, model_.rowCount(), PeopleCell::PhotoUrlRole, item);
}

void PeopleListTableViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    checkDownloadVisibleRows();
}

// A taller window brings rows on screen without a scroll.
void PeopleListTableViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    checkDownloadVisibleRows();
}

void PeopleListTableViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden list stops downloading; showEvent asks again for the rows on screen.
    imageDownloadManager_.stopDownloadAllImages();
}

}  // namespace zv::app

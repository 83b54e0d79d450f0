/*
 * Shows one member's profile, either the signed-in user's own or another member's, with counters,
 * detail rows, a follow button and the photo. All service answers arrive in
 * zelvanActionDidFinishWithResult and are told apart by the adapter's apiType. A profile answer
 * goes through profileArrived to requestPicture and reloadData; for another member it also asks
 * for the relation, which relationArrived turns into the button state. A follow or unfollow sets
 * followInFlight_ until followChangeArrived or a failure clears it, and its outcome is stored in
 * the account's follow records. profileOther_ is the single source for everything shown.
 */
#include "app/ProfileViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "app/AppResources.h"
#include "app/MeViewController.h"
#include "app/PromptView.h"
#include "app/SocialScreens.h"
#include "app/UnitText.h"
#include "app/ZVNavigationController.h"
#include "data/ProfileUtil.h"
#include "data/ZVAccount.h"
#include "platform/Alerts.h"
#include "webclient/ItemFields.h"

namespace zv::app {
namespace {

// The adapter apiType values that zelvanActionDidFinishWithResult uses to tell answers apart.
constexpr int kOwnProfile = 6;
constexpr int kOtherProfile = 7;
constexpr int kFollowed = 10;
constexpr int kUnfollowed = 11;
constexpr int kRelation = 17;

QString toQString(const std::string& text) { return QString::fromStdString(text); }

QPixmap toPixmap(const webclient::Picture& picture) {
    const QImage image(picture.pixels().data(), picture.width(), picture.height(), picture.width() * 4,
                       QImage::Format_RGBA8888);
    return QPixmap::fromImage(image.copy());
}

// Relation values 1 and 3 mean the viewer follows this member. Elsewhere in this file, 2 and 3 are
// read as the member following the viewer.
bool follows(int relation) { return relation == 1 || relation == 3; }

// The relation a confirmed answer names, or the one the change leads to from the shown one.
int relationAfter(const std::string& answer, bool follow, std::optional<int> shown) {
    // 10 is the length of "<relation>", so the character right after the tag is read;
    // "<relation>3</relation>" gives 3. Without a digit from 0 to 3 there, the shown relation is
    // moved instead. Following from 2 gives 3, unfollowing from 3 gives 2, and with no shown
    // relation the result is 1 or 0.
    const auto open = answer.find("<relation>");
    if (open != std::string::npos) {
        const char digit = open + 10 < answer.size() ? answer[open + 10] : ' ';
        if (digit >= '0' && digit <= '3') return digit - '0';
    }
    const bool followedBy = shown == 2 || shown == 3;
    return follow ? (followedBy ? 3 : 1) : (followedBy ? 2 : 0);
}

// Strips line breaks only at both ends. Spaces, and breaks inside the text, stay.
QString trimLineBreaks(QString text) {
    while (!text.isEmpty() && (text.front() == '\n' || text.front() == '\r')) text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == '\n' || text.back() == '\r')) text.chop(1);
    return text;
}

// Builds a toolbar button with its text under the icon. The same resource text serves as label,
// accessible name and tooltip.
QToolButton* toolButton(QWidget* parent, const char* icon, const char* key) {
    auto* button = new QToolButton(parent);
    button->setIcon(AppResources::icon(icon));
    button->setIconSize(QSize(22, 22));
    button->setText(AppResources::text(key));
    button->setAccessibleName(AppResources::text(key));
    button->setToolTip(AppResources::text(key));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return button;
}

}  // namespace

// Self is decided here once and never changes. The own profile starts from the account's stored
// copy; another member's profile starts empty and is fetched at the end of the constructor.
ProfileViewController::ProfileViewController(QString username, bool isMainProfile, const QPixmap& iconImage)
    : username_(std::move(username)),
      isMainProfile_(isMainProfile),
      iconImage_(iconImage),
      banner_(new UserBannerView(this)),
      relationLabel_(new QLabel(this)),
      followButton_(new QPushButton(this)),
      counters_{new ProfileButton(AppResources::text("关注"), this), new ProfileButton(AppResources::text("粉丝"), this),
                new ProfileButton(AppResources::text("记录"), this)},
      progressView_(new QProgressBar(this)),
      indicatorView_(new QLabel(this)),
      refreshButton_(new QToolButton(this)) {
    setObjectName("ProfileViewController");
    profileManager_.setDelegate(this);
    iconDownloader_.setDelegate(this);

    // Without a signed-in account the own name is empty, so no profile counts as self.
    const data::ZVAccount* account = data::zvCurrentAccount();
    const std::string ownName = account ? account->profile().username : std::string();
    // Nobody is "self" by an empty name: a profile without one is nobody's own.
    isSelf_ = !username_.isEmpty() && username_.toStdString() == ownName;
    if (isSelf_ && account) profileOther_ = account->profile();
    setWindowTitle(isMainProfile_ ? AppResources::text("NAV_TITLE_ME") : username_);

    // On the own profile the banner is clickable, and its click goes to addFollowAction, which
    // opens the editor there.
    banner_->setIsHiddenAccess(!isSelf_);
    banner_->setPhotoImage(iconImage_);
    connect(banner_, &QAbstractButton::clicked, this, [this] {
        if (isSelf_) addFollowAction();
    });

    relationLabel_->setTextFormat(Qt::PlainText);
    relationLabel_->setStyleSheet("color: #2f7d32; font-size: 13px; padding: 0 14px;");
    relationLabel_->hide();

    followButton_->setObjectName("followButton");
    followButton_->setIconSize(QSize(20, 20));
    followButton_->setMinimumHeight(36);
    followButton_->setStyleSheet(
        "QPushButton { color: white; font-size: 15px; font-weight: bold; border: none; border-radius: 6px;"
        " padding: 6px 14px; background: #c9362c; }"
        "QPushButton:pressed { background: #a02a22; }"
        "QPushButton:disabled { background: #b7b7bb; }"
        "QPushButton:focus { border: 2px solid #4a9ae8; }");
    // Hidden for other members until relationArrived knows the relation.
    followButton_->setHidden(!isSelf_);
    connect(followButton_, &QPushButton::clicked, this, &ProfileViewController::addFollowAction);

    // The counters hold, in order, followings, followers and messages, matching the numbers
    // reloadData sets.
    connect(counters_[0], &QAbstractButton::clicked, this, &ProfileViewController::openFollowings);
    connect(counters_[1], &QAbstractButton::clicked, this, &ProfileViewController::openFollowers);
    connect(counters_[2], &QAbstractButton::clicked, this, &ProfileViewController::openMessages);

    indicatorView_->setTextFormat(Qt::PlainText);
    indicatorView_->setAlignment(Qt::AlignCenter);
    indicatorView_->setStyleSheet("color: #6b6b70; font-size: 13px;");
    indicatorView_->setText(AppResources::text("PROFILE_LOADING"));
    indicatorView_->hide();

    refreshButton_->setIcon(AppResources::icon(isSelf_ ? "refresh" : "refresh_dark"));
    refreshButton_->setIconSize(QSize(22, 22));
    refreshButton_->setAccessibleName(AppResources::text("PROFILE_REFRESH"));
    refreshButton_->setToolTip(AppResources::text("PROFILE_REFRESH"));
    // The refresh shortcut stays on the button wherever it is placed: the navigation bar for self,
    // the toolbar for others.
    refreshButton_->setShortcut(QKeySequence::Refresh);
    connect(refreshButton_, &QToolButton::clicked, this, &ProfileViewController::refreshAction);

    // The details: a title and a value a row; the introduction wraps, the goal's
    // completion is a bar with its percentage.
    auto* details = new QWidget(this);
    details->setObjectName("profileDetails");
    details->setAttribute(Qt::WA_StyledBackground);
    details->setStyleSheet("#profileDetails { background: white; border: 1px solid #dcdce0; border-radius: 8px; }"
                           "QLabel { font-size: 14px; }");
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    // Kept in the same order as the values reloadData writes into detailValues_.
    const char* titles[kDetailRows] = {"性别", "地址", "介绍", "等级", "健康水平", "周目标", "周目标完成度"};
    for (int row = 0; row < kDetailRows; ++row) {
        auto* title = new QLabel(AppResources::text(titles[row]), details);
        title->setStyleSheet("color: #6b6b70;");
        title->setMinimumHeight(40);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* value = new QLabel(details);
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setMinimumHeight(40);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setStyleSheet("color: #1c1c1e;");
        // Titles stick to the top of their row, so they stay level with the first line of a
        // wrapped value.
        grid->addWidget(title, row, 0, Qt::AlignTop);
        detailValues_[static_cast<std::size_t>(row)] = value;
        // The last row shares its value cell between the progress bar and the percentage label.
        if (row == kDetailRows - 1) {
            auto* completion = new QWidget(details);
            auto* line = new QHBoxLayout(completion);
            line->setContentsMargins(0, 0, 0, 0);
            progressView_->setRange(0, 100);
            progressView_->setTextVisible(false);
            progressView_->setFixedHeight(8);
            progressView_->setAccessibleName(title->text());
            progressView_->setStyleSheet("QProgressBar { background: #e6e6ea; border: none; border-radius: 4px; }"
                                         "QProgressBar::chunk { background: #e0453a; border-radius: 4px; }");
            line->addWidget(progressView_, 1);
            line->addWidget(value);
            grid->addWidget(completion, row, 1);
        } else {
            grid->addWidget(value, row, 1);
        }
    }
    grid->setColumnStretch(1, 1);

    auto* followRow = new QHBoxLayout;
    followRow->setContentsMargins(14, 8, 14, 0);
    followRow->addWidget(relationLabel_, 1);
    followRow->addWidget(followButton_);

    auto* countersRow = new QHBoxLayout;
    countersRow->setContentsMargins(12, 10, 12, 10);
    countersRow->setSpacing(8);
    for (ProfileButton* counter : counters_) countersRow->addWidget(counter, 1);

    // Created without a parent; setWidget below hands it to the scroll area.
    auto* content = new QWidget;
    content->setObjectName("profileContent");
    content->setStyleSheet("#profileContent { background: #efeff4; }");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    column->addWidget(banner_);
    column->addWidget(indicatorView_);
    column->addLayout(followRow);
    column->addLayout(countersRow);
    auto* detailsBox = new QHBoxLayout;
    detailsBox->setContentsMargins(12, 0, 12, 0);
    detailsBox->addWidget(details);
    column->addLayout(detailsBox);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    // On the own profile, showEvent places refresh in the navigation bar; other members get a
    // toolbar at the bottom instead.
    if (isSelf_) {
        refreshButton_->hide();  // until the navigation bar shows it
    } else {
        layout->addWidget(buildToolbar());
    }
    // The button state and the values come first, from whatever profileOther_ holds. Only another
    // member's profile is fetched here; the own one is refreshed from the account in showEvent.
    updateRelationShipState();
    reloadData();
    if (!isSelf_) refreshAction();
}

// Detaches this object from both service objects, then stops a photo download that may still be
// running.
ProfileViewController::~ProfileViewController() {
    profileManager_.setDelegate(nullptr);
    iconDownloader_.setDelegate(nullptr);
    iconDownloader_.stopDownloadImage();
}

QWidget* ProfileViewController::buildToolbar() {
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName("profileToolbar");
    toolbar->setAttribute(Qt::WA_StyledBackground);
    toolbar->setStyleSheet("#profileToolbar { background: #f7f7f9; border-top: 1px solid #d8d8dc; }"
                           "QToolButton { color: #3a3a3f; border: none; font-size: 12px; padding: 4px; }"
                           "QToolButton:pressed { background: #e4e4e8; border-radius: 6px; }"
                           "QToolButton:focus { border: 2px solid #4a9ae8; border-radius: 6px; }");
    // Moves the refresh button made in the constructor into the toolbar and styles it like the
    // other two buttons.
    refreshButton_->setParent(toolbar);
    refreshButton_->setText(AppResources::text("PROFILE_REFRESH"));
    refreshButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    refreshButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mentionButton_ = toolButton(toolbar, "mention", "PROFILE_MENTION");
    privateMessageButton_ = toolButton(toolbar, "private_message", "PROFILE_PRIVATE_MESSAGE");
    connect(mentionButton_, &QToolButton::clicked, this, &ProfileViewController::mentionAction);
    connect(privateMessageButton_, &QToolButton::clicked, this, &ProfileViewController::privateMessageAction);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(6, 2, 6, 2);
    for (QToolButton* button : {refreshButton_, mentionButton_, privateMessageButton_}) row->addWidget(button);
    return toolbar;
}

void ProfileViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ZVNavigationController* stack = ZVNavigationController::of(this);
    // barItemsSet_ makes the bar items be set only on the first show that finds a stack.
    if (stack && !barItemsSet_) {
        barItemsSet_ = true;
        if (isSelf_) {
            stack->setBarItems(this, nullptr, refreshButton_);
        } else if (stack->isPresented()) {
            // Closes the whole sheet, however deep this profile is in it.
            homeButton_ = new QToolButton;
            homeButton_->setIcon(AppResources::icon("home_white"));
            homeButton_->setIconSize(QSize(22, 22));
            homeButton_->setAccessibleName(AppResources::text("PROFILE_HOME"));
            homeButton_->setToolTip(AppResources::text("PROFILE_HOME"));
            connect(homeButton_, &QToolButton::clicked, this, [this] {
                if (ZVNavigationController* own = ZVNavigationController::of(this)) own->dismissModalViewController();
            });
            stack->setBarItems(this, nullptr, homeButton_);
        }
    }
    // Each show of the own profile rereads the account, asks for a changed photo and redraws the
    // values.
    if (isSelf_) {
        // The list may have replaced the account's profile since.
        if (const data::ZVAccount* account = data::zvCurrentAccount()) profileOther_ = account->profile();
        requestPicture();
        reloadData();
    }
}

// Clearing triedIconUrl_ lets a photo that failed before be fetched again once the new profile
// arrives.
void ProfileViewController::refreshAction() {
    setLoading(true);
    triedIconUrl_.clear();
    if (isSelf_) {
        profileManager_.fetchSelfProfile();
    } else {
        profileManager_.fetchOtherProfileForUser(username_.toStdString());
    }
}

void ProfileViewController::setLoading(bool loading) {
    loading_ = loading;
    indicatorView_->setVisible(loading);
    refreshButton_->setEnabled(!loading);
}

void ProfileViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    const int code = profileManager_.adapter().apiType();
    switch (code) {
        case kOwnProfile:
        case kOtherProfile:
            setLoading(false);
            // An empty answer, or one of another kind, only ends the loading state.
            if (const auto* profiles = std::get_if<std::vector<data::ZVProfile>>(&result); profiles && !profiles->empty()) {
                profileArrived(profiles->front(), code == kOwnProfile);
            }
            break;
        case kRelation:
            if (const auto* items = std::get_if<webclient::ParsedList>(&result)) relationArrived(*items);
            break;
        case kFollowed:
        case kUnfollowed:
            followChangeArrived(code == kFollowed);
            break;
        default:
            break;
    }
}

// Profile and relation failures only end the loading state. A failed follow change re-enables the
// button and tells the user.
void ProfileViewController::zelvanActionDidFailWithResult(const platform::HttpError*) {
    setLoading(false);
    if (followInFlight_) {
        setFollowInFlight(false);
        showPrompt(AppResources::text("request_fail"));
    }
}

void ProfileViewController::profileArrived(const data::ZVProfile& profile, bool own) {
    if (own) {
        data::ZVAccount* account = data::zvCurrentAccount();
        // If the account does not store the profile, nothing shown changes. On success the
        // account's stored profile is read back instead of using the answer directly.
        if (!account || !account->saveServiceProfile(profile)) return;
        profileOther_ = account->profile();
    } else {
        profileOther_ = profile;
        // Asked after every answer, so neither the photo nor its failure can keep it back.
        if (!profileOther_.id.empty()) profileManager_.judgeFollowing(profileOther_.id);
    }
    requestPicture();
    reloadData();
}

void ProfileViewController::relationArrived(const webclient::ParsedList& items) {
    // An answer without a relation field keeps the current relation, and the button stays hidden
    // if none is known yet.
    if (items.empty() || !items.front().count("relation")) return;
    relation_ = static_cast<int>(webclient::ItemFields(items.front()).integer("relation"));
    updateRelationShipState();
}

void ProfileViewController::followChangeArrived(bool follow) {
    setFollowInFlight(false);
    webclient::ZVAPIAdapter& adapter = profileManager_.adapter();
    // A status other than 1 keeps the old relation and only shows a prompt.
    if (adapter.requestStatus() != 1) {
        showPrompt(AppResources::text(follow ? "PROFILE_FOLLOW_FAILED" : "PROFILE_UNFOLLOW_FAILED"));
        return;
    }
    // The relation is updated and stored before the button is redrawn, so the label and the
    // account agree.
    relation_ = relationAfter(adapter.returnData(), follow, relation_);
    rememberFollow(*relation_);
    updateRelationShipState();
}

// Stores the new relation in the account's follow record for this member, creating one if needed.
// Name, user name and photo are filled only where the record had them empty, so stored values are
// not overwritten. The flags are saved as "True" or "False" strings.
void ProfileViewController::rememberFollow(int relation) {
    data::ZVAccount* account = data::zvCurrentAccount();
    if (!account || profileOther_.id.empty()) return;
    data::ZVFollow follow = account->getFollowById(profileOther_.id).value_or(data::ZVFollow{});
    follow.f_user_id = profileOther_.id;
    auto fill = [](std::optional<std::string>& field, const std::string& value) {
        if (field.value_or("").empty()) field = value;
    };
    fill(follow.f_nick_name, profileOther_.nickNameP);
    fill(follow.f_user_name, profileOther_.username);
    fill(follow.f_photo, profileOther_.icon);
    follow.f_self_following_flag = follows(relation) ? "True" : "False";
    follow.f_self_follower_flag = relation == 2 || relation == 3 ? "True" : "False";
    account->saveFollow({follow});
}

void ProfileViewController::requestPicture() {
    const std::string& url = profileOther_.icon;
    // Skipped when there is no address, when the picture for it already shows, or when it was
    // already tried since the last refresh.
    if (url.empty() || url == iconUrl_ || url == triedIconUrl_) return;
    triedIconUrl_ = url;
    // Stops the current download and clears its previous picture before pointing it at the new
    // address.
    iconDownloader_.stopDownloadImage();
    iconDownloader_.setDownloadImage(nullptr);
    iconDownloader_.setImageUrl(url);
    iconDownloader_.startDownloadImage();
}

void ProfileViewController::downloadImageFinished(webclient::ZVImageDownloader& downloader) {
    // Bytes that are no picture leave the photo as it was; the load does not try again.
    if (!downloader.downloadImage() || downloader.imageUrl() != profileOther_.icon) return;
    iconImage_ = toPixmap(*downloader.downloadImage());
    // Remembered so requestPicture skips this address from now on.
    iconUrl_ = downloader.imageUrl();
    banner_->setPhotoImage(iconImage_);
}

void ProfileViewController::updateRelationShipState() {
    if (isSelf_) {
        followButton_->setIcon(AppResources::icon("profile_edit"));
        followButton_->setText(AppResources::text("PROFILE_EDIT"));
        followButton_->setAccessibleName(AppResources::text("PROFILE_EDIT"));
        followButton_->show();
        return;
    }
    // For other members the button appears only once the relation is known.
    followButton_->setVisible(relation_.has_value());
    if (!relation_) return;
    const bool following = follows(*relation_);
    const char* key = following ? "PROFILE_UNFOLLOW" : "PROFILE_FOLLOW";
    followButton_->setIcon(AppResources::icon(following ? "profile_unfollow" : "profile_follow"));
    followButton_->setText(AppResources::text(key));
    followButton_->setAccessibleName(AppResources::text(key));
    QStringList markers;
    if (following) markers << AppResources::text("PROFILE_YOU_FOLLOW");
    if (*relation_ == 2 || *relation_ == 3) markers << AppResources::text("PROFILE_FOLLOWS_YOU");
    // Relation 3 shows both markers joined by " · ". Relation 0 shows none and hides the label.
    relationLabel_->setText(markers.join(QStringLiteral(" · ")));
    relationLabel_->setVisible(!markers.isEmpty());
}

void ProfileViewController::setFollowInFlight(bool inFlight) {
    followInFlight_ = inFlight;
    // The button stays disabled while a change is pending, so the same request cannot be sent
    // twice.
    followButton_->setEnabled(!inFlight);
}

void ProfileViewController::addFollowAction() {
    const data::ZVAccount* account = data::zvCurrentAccount();
    const bool guest = account && account->isGuest();
    // On the own profile a signed-in user who is not a guest gets the profile editor pushed
    // instead of a follow action.
    if (isSelf_ && !guest) {
        auto* list = new MeViewController(profileOther_);
        if (ZVNavigationController* stack = ZVNavigationController::of(this)) stack->pushViewController(list);
        return;
    }
    // Nothing is sent without a known member id or while another change is pending.
    if (followInFlight_ || profileOther_.id.empty()) return;
    const std::string id = profileOther_.id;
    // A known relation of 1 or 3 leads to the unfollow question; an unknown relation, 0 or 2 sends
    // a follow at once.
    if (relation_ && follows(*relation_)) {
        // Unfollowing is undone only by finding the member again: asked first.
        const QString question = AppResources::format("PROFILE_UNFOLLOW_CONFIRM", toQString(profileOther_.nickNameP));
        platform::AlertPresenter::current().showAlert(
            {"", question.toStdString(),
             {AppResources::text("CANCEL").toStdString(), AppResources::text("PROFILE_UNFOLLOW").toStdString()},
             [self = QPointer<ProfileViewController>(this), id](std::size_t button) {
                 // Only the second button, the unfollow one, confirms. The QPointer catches the
                 // screen being closed while the alert was open, and the in-flight check stops a
                 // second request started in the meantime.
                 if (button != 1 || !self || self->followInFlight_) return;
                 self->setFollowInFlight(true);
                 self->profileManager_.deleteFollow(id);
             }});
        return;
    }
    setFollowInFlight(true);
    profileManager_.addFollow(id);
}

void ProfileViewController::mentionAction() {
    openScreen(SocialScreens::composer(1, toQString(profileOther_.id),
                                       QStringLiteral("@%1: ").arg(toQString(profileOther_.nickNameP))));
}

void ProfileViewController::privateMessageAction() { openScreen(SocialScreens::composer(2, username_)); }

void ProfileViewController::openFollowings() {
    openScreen(SocialScreens::followList(toQString(profileOther_.username), false));
}

void ProfileViewController::openFollowers() {
    openScreen(SocialScreens::followList(toQString(profileOther_.username), true));
}

void ProfileViewController::openMessages() { openScreen(SocialScreens::memberStatuses(profileOther_)); }

// Without a navigation stack the new screen is scheduled for deletion, since nothing else would
// own it. The main profile presents screens modally; any other profile pushes them onto its own
// stack.
void ProfileViewController::openScreen(QWidget* screen) {
    ZVNavigationController* stack = ZVNavigationController::of(this);
    if (!stack) {
        screen->deleteLater();
        return;
    }
    if (isMainProfile_) {
        stack->presentModalViewController(screen);
    } else {
        stack->pushViewController(screen);
    }
}

void ProfileViewController::showPrompt(const QString& text) {
    // A 240 by 60 box centred on this screen; for a 400 by 300 widget it starts at (80, 120).
    PromptView::promtViewInstance().showInView(text, this, QRect(width() / 2 - 120, height() / 2 - 30, 240, 60));
}

void ProfileViewController::reloadData() {
    const data::ZVProfile& p = profileOther_;
    // Falls back to the user name the screen was opened with while no nickname is known.
    const QString name = p.nickNameP.empty() ? username_ : toQString(p.nickNameP);
    banner_->setName(name);
    // The main profile keeps its "me" title.
    if (!isMainProfile_ && !p.nickNameP.empty()) setWindowTitle(name);
    counters_[0]->setNumber(p.stat_followings);
    counters_[1]->setNumber(p.stat_followers);
    counters_[2]->setNumber(p.stat_msg);
    // The service names the sex in Chinese; the string tables say it in the user's language.
    const QString sex = p.sexP == "男" || p.sexP == "女" ? AppResources::text(p.sexP) : toQString(p.sexP);
    const float goal = data::ProfileUtil::convertWeekGoal(p.weekGoalP, p.goal_type);
    // Clamped to 0 to 100: 137.5 shows "100%" and fills the bar, and -4 shows "0%".
    const double finish = std::clamp(p.weekly_finish, 0.0, 100.0);
    const QString values[kDetailRows] = {
        sex,
        toQString(p.location),
        trimLineBreaks(toQString(p.content)),
        QString::number(p.level),
        QString::number(p.health_level),
        withUnit(QString::asprintf("%.1f", static_cast<double>(goal)), toQString(data::ProfileUtil::getWeekGoalUnit(p.goal_type))),
        QString::asprintf("%.0f%%", finish),
    };
    // Each value goes into the detail row built for it in the constructor, in the same order as
    // the titles.
    for (int row = 0; row < kDetailRows; ++row) detailValues_[static_cast<std::size_t>(row)]->setText(values[row]);
    progressView_->setValue(static_cast<int>(finish));
}

}  // namespace zv::app

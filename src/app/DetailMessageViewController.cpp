/*
 * Shows one status in detail: an author banner, the status as HTML in a text browser, and a bottom
 * bar with refresh, comments, write and delete. Both public constructors delegate to the private
 * one, which connects the message manager and image downloader to this screen and the people
 * lookup to a relay of lambdas. They then render what is already known and fetch the status by id.
 * Each fetched status replaces singleMessage_ and renders again. The author photo and the page's
 * pictures come back through the same downloader, told apart by row. Mentions become "mention:"
 * links, resolved to a user by a nickname search before a profile is pushed.
 */
#include "app/DetailMessageViewController.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/PromptView.h"
#include "app/SocialScreens.h"
#include "app/TextInputViewController.h"
#include "app/ZVNavigationController.h"
#include "data/ZVAccount.h"
#include "platform/Paths.h"
#include "webclient/ServiceAddress.h"

namespace zv::app {

namespace {

constexpr int kPhotoSide = 40;
// Row 0 of the download index marks the author photo; the page's pictures take rows from 1
// upwards.
constexpr int kPhotoRow = 0;

// An absent value gives a null QString, which reads as empty everywhere it is used.
QString text(const data::ZVMessage::Text& value) { return value ? QString::fromStdString(*value) : QString(); }

QImage toImage(const webclient::Picture& picture) {
    // The buffer is read as RGBA with four bytes per pixel and no row padding. copy() gives the
    // image its own pixels, since a QImage built over external data does not own them.
    return QImage(picture.pixels().data(), picture.width(), picture.height(), picture.width() * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

QPixmap placeholderPhoto() { return AppResources::icon("me_icon").pixmap(kPhotoSide, kPhotoSide); }

// The page's style sheet, shipped beside the other resources; none when it is missing.
QString pageStyleSheet() {
    QFile file(QString::fromStdString(platform::Paths::resourceDirectory()) + "/css.css");
    // A missing or unreadable file leaves the page's style element empty; the page still renders.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// A name stops at white space, at '<' where a tag begins, or at '&' where an entity begins.
bool endsMention(QChar c) { return c.isSpace() || c == '<' || c == '&'; }

// Each "@name" of the page's text (outside tags and links) becomes a link that names the
// member; a name runs up to the next white space.
QString linkMentions(const QString& html) {
    // Walks the HTML once, copying each tag whole and each other character as it is, and turning
    // mentions outside links into links.
    QString out;
    out.reserve(html.size());
    bool inLink = false;
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        if (c == '<') {
            const qsizetype end = html.indexOf('>', i);
            // A '<' with no closing '>' takes the rest of the text as one tag, which ends the
            // walk.
            const QString tag = html.mid(i, end < 0 ? html.size() - i : end - i + 1);
            // Mentions inside an existing link are left as text; only the opening "<a " and the
            // exact "</a>" switch this state.
            if (tag.startsWith("<a ")) inLink = true;
            if (tag == "</a>") inLink = false;
            out += tag;
            i += tag.size();
            continue;
        }
        if (c == '@' && !inLink) {
            qsizetype end = i + 1;
            while (end < html.size() && !endsMention(html[end])) ++end;
            // Punctuation that closes the sentence is not part of the name.
            while (end > i + 1 && QStringLiteral(".,!?;:，。！？；：、").contains(html[end - 1])) --end;
            // Example: "@amy," yields the name "amy" with the comma left after the link. A lone
            // "@" or "@!" has no name left and is copied as plain text.
            if (end > i + 1) {
                const QString name = html.mid(i + 1, end - i - 1);
                // The href carries the name percent-encoded; anchorClicked decodes it back with
                // FullyDecoded before the search.
                out += "<a class=\"mention\" href=\"mention:" + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
                       "\">@" + name + "</a>";
                // Scanning resumes after the name, so trailing punctuation that was stripped is
                // still copied.
                i = end;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

DetailMessageViewController::DetailMessageViewController()
    : sanitizer_(webclient::ServiceAddress::baseAddress()),
      bannerView_(new QPushButton(this)),
      messageWebView_(new MessageBrowser(this)),
      bottomToolBar_(new QWidget(this)),
      refreshButton_(new QToolButton(bottomToolBar_)),
      watchItem_(new QToolButton(bottomToolBar_)),
      commentButton_(new QToolButton(bottomToolBar_)),
      deleteButton_(new QToolButton(bottomToolBar_)) {
    setObjectName("DetailMessageViewController");
    setWindowTitle(AppResources::text("DETAIL_TITLE"));
    messageManager_.setDelegate(this);
    imageDownloadManager_.setDelegate(this);
    // Both lambdas capture this; the destructor detaches the relay from the manager before the
    // screen goes away.
    peopleRelay_.finished = [this](const webclient::ZelvanResult& result) { peopleFound(result); };
    peopleRelay_.failed = [this] { prompt(AppResources::text("request_fail")); };
    peopleManager_.setDelegate(&peopleRelay_);

    bannerView_->setObjectName("bannerView");
    bannerView_->setFlat(true);
    bannerView_->setIconSize(QSize(kPhotoSide, kPhotoSide));
    bannerView_->setCursor(Qt::PointingHandCursor);
    bannerView_->setStyleSheet("QPushButton { text-align: left; padding: 8px 12px; font-size: 16px; "
                               "font-weight: bold; color: black; border: none; border-bottom: 1px solid #dddddd; "
                               "background: #f7f7f7; } QPushButton:focus { background: #e8eef5; }");
    connect(bannerView_, &QPushButton::clicked, this, &DetailMessageViewController::openAuthor);

    messageWebView_->setObjectName("messageWebView");
    messageWebView_->setStyleSheet("QTextBrowser { background: white; color: black; }");
    connect(messageWebView_, &MessageBrowser::pictureWanted, this, &DetailMessageViewController::loadPicture);
    // Mention links start a nickname search. Other links open outside the app only if linkAddress
    // accepts them, and anything else is ignored.
    connect(messageWebView_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == "mention") {
            openMention(url.path(QUrl::FullyDecoded));
        } else if (MessageHtml::linkAddress(url.toString().toStdString())) {
            QDesktopServices::openUrl(url);
        }
    });

    bottomToolBar_->setObjectName("bottomToolBar");
    bottomToolBar_->setAttribute(Qt::WA_StyledBackground);
    bottomToolBar_->setFixedHeight(ZVNavigationController::kBarHeight);
    bottomToolBar_->setStyleSheet("#bottomToolBar { background: #2f3b47; } QToolButton { color: white; "
                                  "font-size: 14px; border: none; padding: 4px 10px; } "
                                  "QToolButton:focus, QToolButton:hover { background: #46576a; border-radius: 4px; }");
    // The bar is built from a table. watchItem_ has no icon or name here because render sets its
    // text from the comment count.
    const struct {
        QToolButton* button;
        const char* icon;
        const char* name;
        void (DetailMessageViewController::*action)();
    } tools[] = {{refreshButton_, "refresh", "DETAIL_REFRESH", &DetailMessageViewController::refresh},
                 {watchItem_, nullptr, nullptr, &DetailMessageViewController::openComments},
                 {commentButton_, "comment_new", "写评论", &DetailMessageViewController::writeComment},
                 {deleteButton_, "delete", "DETAIL_DELETE", &DetailMessageViewController::askToDelete}};
    auto* bar = new QHBoxLayout(bottomToolBar_);
    bar->setContentsMargins(6, 0, 6, 0);
    for (const auto& tool : tools) {
        if (tool.icon) {
            tool.button->setIcon(AppResources::icon(tool.icon));
            tool.button->setIconSize(QSize(24, 24));
            tool.button->setAccessibleName(AppResources::text(tool.name));
            tool.button->setToolTip(AppResources::text(tool.name));
        }
        tool.button->setFocusPolicy(Qt::StrongFocus);
        connect(tool.button, &QToolButton::clicked, this, tool.action);
        bar->addWidget(tool.button);
        // The stretches after refresh and after comments leave refresh at the left, comments in
        // the middle, and write and delete at the right.
        if (tool.button == refreshButton_ || tool.button == watchItem_) bar->addStretch(1);
    }
    // Delete stays hidden until render finds that the status is the user's own.
    deleteButton_->hide();
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);  // owned by the screen
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &DetailMessageViewController::refresh);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bannerView_);
    layout->addWidget(messageWebView_, 1);
    layout->addWidget(bottomToolBar_);
    // Focus given to the screen goes to the page, so the keyboard scrolls the text.
    setFocusProxy(messageWebView_);
}

DetailMessageViewController::DetailMessageViewController(const data::ZVMessage& message, const QPixmap& authorPhoto)
    : DetailMessageViewController() {
    // The message already in hand is shown at once; the fetch then replaces it with the stored
    // copy.
    singleMessage_ = message;
    entry_id_ = text(message.msg_id);
    iconImage_ = authorPhoto;
    render();
    refresh();
    // The photo is downloaded only when the caller had none to pass in.
    if (iconImage_.isNull()) loadPhoto();
}

DetailMessageViewController::DetailMessageViewController(const QString& entryId) : DetailMessageViewController() {
    entry_id_ = entryId;
    // Only the id is known, so the banner and page stay nearly empty until the fetch arrives.
    singleMessage_.msg_id = entryId.toStdString();
    render();
    refresh();
}

DetailMessageViewController::~DetailMessageViewController() {
    // The delegates are detached before cancelling, so no callback can reach a screen that is
    // being destroyed.
    messageManager_.setDelegate(nullptr);
    messageManager_.cancelRequest();
    peopleManager_.setDelegate(nullptr);
    imageDownloadManager_.setDelegate(nullptr);
    imageDownloadManager_.stopDownloadAllImages();
}

void DetailMessageViewController::refresh() {
    // Without an id nothing is fetched, and the refresh button stays enabled.
    if (entry_id_.isEmpty()) return;
    setLoading(true);
    messageManager_.fetchOneMessage(entry_id_.toStdString());
}

void DetailMessageViewController::setLoading(bool loading) {
    loading_ = loading;
    // Refresh is disabled while a request runs, so a second click cannot start a parallel fetch.
    refreshButton_->setEnabled(!loading);
}

// Builds the whole page: the source and time are escaped, the content is sanitised and then has
// its mentions linked, and a picture is added only when pictureAddress accepts its address.
QString DetailMessageViewController::pageHtml(const data::ZVMessage& message, const MessageHtml& sanitizer) {
    const QString source = AppResources::text("MESSAGE_FROM_TITLE") + text(message.msg_app_name);
    QString picture;
    if (const auto address = sanitizer.pictureAddress(message.msg_img_src_s.value_or(""))) {
        picture = "<img src=\"" + QString::fromStdString(*address).toHtmlEscaped() + "\">";
    }
    // A picture stands on a line of its own; inline, it would stretch the line of text before it.
    const QString content = linkMentions(QString::fromStdString(sanitizer.sanitize(message.msg_content.value_or(""))))
                                .replace("<img ", "<br><img ");
    return "<html><head><style type='text/css'>" + pageStyleSheet() +
           "</style></head><body>"
           "<table width='100%' cellspacing='0' cellpadding='0'><tr><td class='source'>" +
           source.toHtmlEscaped() + "</td><td class='time' align='right'>" +
           text(message.msg_create_time).toHtmlEscaped() +
           "</td></tr></table>"
           "<div class='content'>" +
           content + "</div><div class='picture'>" + picture + "</div></body></html>";
}

// Pictures are fitted to the page's width, so a new width lays the page out again.
void DetailMessageViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a change of width renders again; a change of height alone keeps the current layout.
    if (event->size().width() != event->oldSize().width()) render();
}

void DetailMessageViewController::render() {
    const QString nick = text(singleMessage_.msg_nick_name);
    bannerView_->setText(nick.isEmpty() ? text(singleMessage_.msg_user_name) : nick);
    bannerView_->setIcon(iconImage_.isNull() ? placeholderPhoto() : iconImage_);
    bannerView_->setAccessibleName(AppResources::format("DETAIL_AUTHOR", bannerView_->text()));
    // Without a user name the banner is disabled, in line with openAuthor, which would do nothing.
    bannerView_->setEnabled(singleMessage_.msg_user_name && !singleMessage_.msg_user_name->empty());
    // The placeholder "%d" in the wording is replaced with the comment count.
    watchItem_->setText(AppResources::text("查看评论(%d)")
                            .replace("%d", QString::number(singleMessage_.msg_comments_count)));
    watchItem_->setAccessibleName(watchItem_->text());
    deleteButton_->setVisible(isOwnStatus());
    // setHtml resets scrolling, so the old position is restored afterwards; a re-render caused by
    // a picture arriving leaves the reader where they were.
    const int scrolled = messageWebView_->verticalScrollBar()->value();
    messageWebView_->setHtml(pageHtml(singleMessage_, sanitizer_));
    messageWebView_->verticalScrollBar()->setValue(scrolled);
}

bool DetailMessageViewController::isOwnStatus() const {
    const data::ZVAccount* account = data::zvCurrentAccount();
    // An account with an empty user name owns no status, even if the status's user name is empty
    // too.
    return account && !account->profile().username.empty() &&
           singleMessage_.msg_user_name.value_or("") == account->profile().username;
}

void DetailMessageViewController::loadPhoto() {
    const std::string photo = singleMessage_.msg_photo.value_or("");
    // A status with no photo address keeps the placeholder icon.
    if (photo.empty()) return;
    imageDownloadManager_.startDownloadImage(photo, webclient::IndexPath{0, kPhotoRow});
}

void DetailMessageViewController::loadPicture(const QUrl& url) {
    const std::string address = url.toString().toStdString();
    if (address.empty()) return;
    // The row is the list size after the push, so the first picture gets row 1 and never collides
    // with the photo's row 0.
    pictureAddresses_.push_back(address);
    imageDownloadManager_.startDownloadImage(address,
                                             webclient::IndexPath{0, static_cast<int>(pictureAddresses_.size())});
}

void DetailMessageViewController::downloadFinishWithItem(webclient::ZVImageDownloader& item) {
    // A failed picture leaves the placeholder.
    if (!item.downloadImage()) return;
    const QImage image = toImage(*item.downloadImage());
    if (item.indexPath() && item.indexPath()->row == kPhotoRow) {
        // The photo is kept at up to 80 by 80, twice the 40-pixel icon size, with its aspect ratio
        // preserved.
        iconImage_ = QPixmap::fromImage(image.scaled(kPhotoSide * 2, kPhotoSide * 2, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));
        bannerView_->setIcon(iconImage_);
        return;
    }
    // The picture is stored in the browser under its own address, and the page is rendered again
    // so it appears in place.
    messageWebView_->setPicture(QUrl(QString::fromStdString(item.imageUrl())), image);
    render();
}

void DetailMessageViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    setLoading(false);
    // A result whose api type is 27 is handled as a deletion; every other result is read as the
    // fetched status.
    if (messageManager_.adapter().apiType() == 27) {
        // A deletion that did not succeed ends silently, with only the loading state cleared.
        if (!messageManager_.isSucced()) return;
        prompt(AppResources::text("DETAIL_DELETED"));
        // The signal goes out before the pop, while the screen is still on the stack.
        emit messageDeleted(entry_id_);
        if (ZVNavigationController* stack = ZVNavigationController::of(this)) stack->popViewController();
        return;
    }
    const auto* messages = std::get_if<std::vector<data::ZVMessage>>(&result);
    // An empty or differently shaped result keeps the message already shown.
    if (!messages || messages->empty()) return;
    singleMessage_ = messages->front();
    render();
    // A status fetched by id alone gets its author photo here, once the photo's address is known.
    if (iconImage_.isNull()) loadPhoto();
}

void DetailMessageViewController::zelvanActionDidFailWithResult(const platform::HttpError*) {
    setLoading(false);
    prompt(AppResources::text("request_fail"));
}

void DetailMessageViewController::openAuthor() {
    const QString userName = text(singleMessage_.msg_user_name);
    if (userName.isEmpty()) return;
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) {
        stack->pushViewController(SocialScreens::profile(userName, iconImage_));
    }
}

void DetailMessageViewController::openComments() {
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) {
        stack->pushViewController(SocialScreens::statusComments(entry_id_));
    }
}

void DetailMessageViewController::writeComment() {
    ZVNavigationController* stack = ZVNavigationController::of(this);
    // Without a stack or an id no composer is opened.
    if (!stack || entry_id_.isEmpty()) return;
    QWidget* composer = SocialScreens::composer(0, entry_id_);
    if (auto* input = qobject_cast<TextInputViewController*>(composer)) {
        // Only a text-input composer offers messageSent; after a comment is sent, refresh reloads
        // the status with its new comment count.
        connect(input, &TextInputViewController::messageSent, this, &DetailMessageViewController::refresh);
    }
    stack->presentModalViewController(composer);
}

void DetailMessageViewController::askToDelete() {
    // Ownership is checked again in case the account changed while the button was showing.
    if (!isOwnStatus()) return;
    auto* sheet = new QMessageBox(QMessageBox::Question, QString(), AppResources::text("DETAIL_DELETE_QUESTION"),
                                  QMessageBox::NoButton, window());
    sheet->setObjectName("deleteSheet");
    // The sheet deletes itself when closed, and open() makes it modal to the window without
    // blocking.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = sheet->addButton(AppResources::text("DETAIL_DELETE"), QMessageBox::DestructiveRole);
    sheet->addButton(AppResources::text("CANCEL"), QMessageBox::RejectRole);
    connect(sheet, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* button) {
        // Cancel, and any button other than the captured confirm, does nothing.
        if (button != confirm) return;
        setLoading(true);
        messageManager_.destoryMessage(entry_id_.toStdString());
    });
    sheet->open();
}

void DetailMessageViewController::openMention(const QString& nickname) {
    if (nickname.isEmpty()) return;
    // The nickname is kept so peopleFound can compare the results against it; a later mention
    // click replaces it.
    pendingMention_ = nickname;
    peopleManager_.findONLinePeopleByNickName(nickname.toStdString());
}

void DetailMessageViewController::peopleFound(const webclient::ZelvanResult& result) {
    const auto* people = std::get_if<std::vector<webclient::ZVPeople>>(&result);
    const webclient::ZVPeople* match = nullptr;
    if (people) {
        for (const webclient::ZVPeople& person : *people) {
            // Only an exact nickname match counts, and the last one in the list wins.
            if (person.nick_name && QString::fromStdString(*person.nick_name) == pendingMention_) match = &person;
        }
    }
    // No match, or a match without a user name, ends with a "No Results" prompt.
    if (!match || !match->user_name) {
        prompt(AppResources::text("No Results"));
        return;
    }
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) {
        stack->pushViewController(SocialScreens::profile(QString::fromStdString(*match->user_name)));
    }
}

void DetailMessageViewController::prompt(const QString& message) {
    // The prompt is centred in the upper half of the screen.
    PromptView::promtViewInstance().showInView(message, this, QRect(0, 0, width(), height() / 2));
}

}  // namespace zv::app

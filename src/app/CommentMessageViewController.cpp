/*
 * Specialises the paged message list for comments in two modes, chosen by the factory. One lists
 * the user's incoming comments, first filled from the account's cached comments; the other lists
 * the comments of one status. requestPage sends the request that matches the mode. rowsOf turns a
 * result into rows only when the adapter's api type matches this mode and returns nullopt for any
 * other type. Picking a row offers three actions, each of which looks the comment up again by row.
 * The status mode adds a write button and a New shortcut, and reloads when shown again.
 */
#include "app/CommentMessageViewController.h"

#include <QShortcut>
#include <QShowEvent>

#include "app/AppResources.h"
#include "app/SocialScreens.h"
#include "app/ZVNavigationController.h"
#include "data/ZVAccount.h"

namespace zv::app {

namespace {
constexpr std::int32_t kStatusComments = 21;
constexpr std::int32_t kCommentsToMe = 23;
constexpr int kComment = 0;
}  // namespace

CommentMessageViewController* CommentMessageViewController::commentsToMe() {
    auto* screen = new CommentMessageViewController(true, {});
    std::vector<MessageRow> cached;
    // With no current account the list opens empty and relies on the first page it fetches.
    if (data::ZVAccount* account = data::zvCurrentAccount()) {
        for (const data::ZVComment& comment : account->comments()) cached.push_back(MessageRow::fromComment(comment));
    }
    screen->open(std::move(cached), true);
    return screen;
}

CommentMessageViewController* CommentMessageViewController::commentsOf(const QString& msgID) {
    auto* screen = new CommentMessageViewController(false, msgID);
    screen->open({}, false);
    return screen;
}

CommentMessageViewController::CommentMessageViewController(bool isSelf, QString msgID)
    : MessageViewController("CommentMessageViewController"), isSelf_(isSelf), msgID_(std::move(msgID)) {
    setWindowTitle(AppResources::text(isSelf_ ? "MYMSG_COMMENT_TITLE" : "COMMENTS_OF_STATUS"));
    tableView()->setAccessibleName(windowTitle());
    // The user's own comment list stops here, so it gets neither the write button nor the
    // shortcut.
    if (isSelf_) return;
    auto* write = new QToolButton;
    write->setObjectName("writeCommentButton");
    write->setText(AppResources::text("写评论"));
    write->setAutoRaise(true);
    write->setStyleSheet("color: white; font-size: 14px;");
    connect(write, &QToolButton::clicked, this, [this] { compose(msgID_); });
    addBarButton(write);
    // The shortcut is limited to this screen and its children, so New only composes while this
    // list has focus.
    new QShortcut(QKeySequence::New, this, this, [this] { compose(msgID_); }, Qt::WidgetWithChildrenShortcut);
}

void CommentMessageViewController::requestPage(std::int32_t page) {
    if (isSelf_) {
        messageMgr.pullAllCommenToMe(page);
    } else {
        messageMgr.pullAllCommentByEntryId(msgID_.toStdString(), page);
    }
}

std::optional<std::vector<MessageRow>> CommentMessageViewController::rowsOf(const webclient::ZelvanResult& result) {
    // The expected type is 23 for the user's own list and 21 for a status.
    if (messageMgr.adapter().apiType() != (isSelf_ ? kCommentsToMe : kStatusComments)) return std::nullopt;
    std::vector<MessageRow> rows;
    // A matching result that holds something other than comments gives an empty list rather than
    // nullopt.
    if (const auto* comments = std::get_if<std::vector<data::ZVComment>>(&result)) {
        for (const data::ZVComment& comment : *comments) rows.push_back(MessageRow::fromComment(comment));
    }
    return rows;
}

const data::ZVComment* CommentMessageViewController::commentAt(int row) const {
    const MessageRow* entry = model().row(row);
    // Null when the row is out of range or its record holds some other kind of message.
    return entry ? std::get_if<data::ZVComment>(&entry->record) : nullptr;
}

void CommentMessageViewController::didSelectRow(const MessageRow& row, int) {
    // The callback's action is matched 1, 2 and 3 against the three titles in order; any other
    // value does nothing.
    showRowActions(row, {"查看消息", "回复评论", "查看用户资料"}, [this](std::size_t action, int index) {
        if (action == 1) showMessage(index);
        if (action == 2) replyComment(index);
        if (action == 3) showProfile(index);
    });
}

void CommentMessageViewController::showMessage(int row) {
    const data::ZVComment* comment = commentAt(row);
    ZVNavigationController* stack = ZVNavigationController::of(this);
    if (!comment || !stack) return;
    // A comment without an entry id opens the detail screen with an empty id, which then skips its
    // fetch.
    stack->pushViewController(SocialScreens::statusDetail(QString::fromStdString(comment->entry_id.value_or(""))));
}

void CommentMessageViewController::replyComment(int row) {
    if (const data::ZVComment* comment = commentAt(row)) compose(QString::fromStdString(comment->entry_id.value_or("")));
}

void CommentMessageViewController::showProfile(int row) {
    const data::ZVComment* comment = commentAt(row);
    ZVNavigationController* stack = ZVNavigationController::of(this);
    if (!comment || !stack) return;
    // The row's decoration pixmap is passed along, so the profile opens already showing the
    // commenter's picture.
    stack->pushViewController(SocialScreens::profile(QString::fromStdString(comment->user_name.value_or("")),
                                                     model().index(row).data(Qt::DecorationRole).value<QPixmap>()));
}

void CommentMessageViewController::compose(const QString& statusId) {
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) {
        // The composer gets postDelegate() as its delegate, so the outcome of the post is reported
        // back to this list.
        stack->presentModalViewController(SocialScreens::composer(kComment, statusId, {}, postDelegate()));
    }
}

// The comments of a status are asked for again each time they come on screen, so a
// comment written meanwhile shows.
void CommentMessageViewController::showEvent(QShowEvent* event) {
    MessageViewController::showEvent(event);
    // The first show is skipped because opening has already loaded the list. Spontaneous shows,
    // such as a window being restored, do not reload either; only showing the screen again, for
    // example after a pushed screen is popped, does.
    if (!isSelf_ && shownBefore_ && !event->spontaneous()) refresh();
    shownBefore_ = true;
}

}  // namespace zv::app

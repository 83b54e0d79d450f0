/*
 * Builds three status-list screens on top of MessageViewController: the user's own timeline, the
 * statuses that mention the user, and one member's statuses. The two flags isSelf_ and isAtMe_ are
 * fixed at construction and pick the mode. The factory functions fill the first rows from the
 * current account's stored messages (a member screen starts with none) and open the screen. Page
 * requests go to the messageMgr pull call that fits the mode. rowsOf accepts a result only when
 * the adapter's apiType equals this mode's constant. Selecting a row pushes a status detail onto
 * the enclosing navigation stack.
 */
#include "app/MetionsViewController.h"

#include "app/AppResources.h"
#include "app/OriginContentImageView.h"
#include "app/SocialScreens.h"
#include "app/ZVNavigationController.h"
#include "data/ZVAccount.h"

namespace zv::app {

namespace {

// The apiType values that messageMgr's adapter reports. rowsOf compares against them to tell
// whether a result belongs to this screen's kind of fetch.
constexpr std::int32_t kOwnStatuses = 29;
constexpr std::int32_t kMentions = 30;
constexpr std::int32_t kMemberStatuses = 31;

// Keeps the order of the messages; an empty input gives an empty list.
std::vector<MessageRow> statusRows(const std::vector<data::ZVMessage>& messages) {
    std::vector<MessageRow> rows;
    rows.reserve(messages.size());
    for (const data::ZVMessage& message : messages) rows.push_back(MessageRow::fromStatus(message));
    return rows;
}

}  // namespace

MetionsViewController* MetionsViewController::ownStatuses() {
    // The profile is empty, so member_id_ is empty and the title comes from the resources.
    auto* screen = new MetionsViewController(true, false, {});
    std::vector<data::ZVMessage> cached;
    if (data::ZVAccount* account = data::zvCurrentAccount()) {
        // Mentions share the store; the timeline shows only what was fetched for it.
        for (data::ZVMessage& message : account->messages()) {
            // Only messages without the msg_to_self flag are kept for the timeline.
            if (!message.msg_to_self) cached.push_back(std::move(message));
        }
    }
    screen->open(statusRows(cached), false);
    return screen;
}

MetionsViewController* MetionsViewController::mentions() {
    auto* screen = new MetionsViewController(true, true, {});
    data::ZVAccount* account = data::zvCurrentAccount();
    // With no current account, the mentions list opens empty.
    screen->open(statusRows(account ? account->myMessages() : std::vector<data::ZVMessage>{}), true);
    return screen;
}

MetionsViewController* MetionsViewController::memberStatuses(const data::ZVProfile& profile) {
    auto* screen = new MetionsViewController(false, false, profile);
    // A member screen gets its rows only from the pulls that requestPage makes for member_id_.
    screen->open({}, false);
    return screen;
}

MetionsViewController::MetionsViewController(bool isSelf, bool isAtMe, data::ZVProfile profile)
    : MessageViewController("MetionsViewController"),
      isSelf_(isSelf),
      isAtMe_(isAtMe),
      member_id_(profile.id),
      profile_(std::move(profile)) {
    if (!isSelf_) {
        // A member screen is titled with the profile's nickname; the user's own screens use a
        // resource text chosen by isAtMe_.
        setWindowTitle(QString::fromStdString(profile_.nickNameP));
    } else {
        setWindowTitle(AppResources::text(isAtMe_ ? "MYMSG_ATME_TITLE" : "NAV_TITLE_ME_AND_FRIEND"));
    }
    // This runs after the title is set so that the table's accessible name matches it.
    tableView()->setAccessibleName(windowTitle());
}

// isSelf_ is tested first, so isAtMe_ only matters on the user's own screens.
void MetionsViewController::requestPage(std::int32_t page) {
    if (!isSelf_) {
        messageMgr.pullAllMessagesForUser(member_id_, page);
    } else if (isAtMe_) {
        messageMgr.pullAllAToMe(page);
    } else {
        messageMgr.pullAllMessages(page);
    }
}

std::optional<std::vector<MessageRow>> MetionsViewController::rowsOf(const webclient::ZelvanResult& result) {
    // For example, the mentions screen (isSelf_ true, isAtMe_ true) expects kMentions, which is
    // 30.
    const std::int32_t expected = !isSelf_ ? kMemberStatuses : isAtMe_ ? kMentions : kOwnStatuses;
    // A result from another kind of fetch gives nullopt instead of rows.
    if (messageMgr.adapter().apiType() != expected) return std::nullopt;
    const auto* messages = std::get_if<std::vector<data::ZVMessage>>(&result);
    // A result that holds another variant alternative gives an empty page, not nullopt.
    return messages ? statusRows(*messages) : std::vector<MessageRow>{};
}

void MetionsViewController::didSelectRow(const MessageRow& row, int index) {
    ZVNavigationController* stack = ZVNavigationController::of(this);
    // Outside a navigation stack, selecting a row does nothing.
    if (!stack) return;
    // The row's picture is taken from the model's DecorationRole at that index; an invalid value
    // gives a null pixmap.
    const QPixmap photo = model().index(index).data(Qt::DecorationRole).value<QPixmap>();
    // std::get requires that row.record holds a ZVMessage; any other alternative throws
    // std::bad_variant_access.
    stack->pushViewController(SocialScreens::statusDetail(std::get<data::ZVMessage>(row.record), photo));
}

void MetionsViewController::didTapPicture(const MessageRow& row, const QPixmap& picture) {
    OriginContentImageView::open(window(), picture, row.thumbnailUrl);
}

}  // namespace zv::app

/*
 * Runs the private-message inbox on top of MessageViewController. The constructor fills the list
 * from the current account's stored messages, and later pages come from messageMgr. Answers become
 * rows only when the adapter reports the inbox request kind. Choosing a row opens a three-way
 * sheet. Reply and profile open screens on the navigation stack. Delete asks for confirmation,
 * then sends the message's id through its own deleteMgr_, keeping a single pending id in
 * deletingId_. On success it drops the row and the account's copy.
 */
#include "app/DirectMessageViewController.h"

#include <QPointer>

#include <utility>

#include "app/AppResources.h"
#include "app/PromptView.h"
#include "app/SocialScreens.h"
#include "app/ZVNavigationController.h"
#include "data/ZVAccount.h"
#include "platform/Alerts.h"

namespace zv::app {

namespace {
// Compared with the adapter's apiType so that only answers to the inbox request are turned into
// rows.
constexpr std::int32_t kInbox = 38;
// Passed as the composer's first argument so a reply goes out as a private message.
constexpr int kPrivateMessage = 2;
}  // namespace

DirectMessageViewController::DirectMessageViewController() : MessageViewController("DirectMessageViewController") {
    setWindowTitle(AppResources::text("MYMSG_COMMENT_DIRECTMSG_TITLE"));
    tableView()->setAccessibleName(windowTitle());
    // Delete answers reach deleteListener_, which reports back through deleteAnswered. The
    // destructor unhooks it before the listener member is destroyed.
    deleteMgr_.setDelegate(&deleteListener_);
    std::vector<MessageRow> cached;
    if (data::ZVAccount* account = data::zvCurrentAccount()) {
        for (const data::ZVPriMsg& primsg : account->primsgs()) cached.push_back(MessageRow::fromPrimsg(primsg));
    }
    open(std::move(cached), true);
}

DirectMessageViewController::~DirectMessageViewController() { deleteMgr_.setDelegate(nullptr); }

void DirectMessageViewController::requestPage(std::int32_t page) { messageMgr.pullAllPrimsgToMe(page); }

std::optional<std::vector<MessageRow>> DirectMessageViewController::rowsOf(const webclient::ZelvanResult& result) {
    // Any other request kind gets nullopt, not an empty list.
    if (messageMgr.adapter().apiType() != kInbox) return std::nullopt;
    std::vector<MessageRow> rows;
    // A result of another shape still yields an empty row list rather than nullopt.
    if (const auto* primsgs = std::get_if<std::vector<data::ZVPriMsg>>(&result)) {
        for (const data::ZVPriMsg& primsg : *primsgs) rows.push_back(MessageRow::fromPrimsg(primsg));
    }
    return rows;
}

const data::ZVPriMsg* DirectMessageViewController::primsgAt(int row) const {
    const MessageRow* entry = model().row(row);
    // Null when the row is out of range or its record holds something other than a private
    // message.
    return entry ? std::get_if<data::ZVPriMsg>(&entry->record) : nullptr;
}

void DirectMessageViewController::didSelectRow(const MessageRow& row, int) {
    // Actions are numbered from 1 in the order of the titles: 1 reply, 2 delete, 3 profile.
    showRowActions(row, {"回复私信", "删除此私信", "查看用户资料"}, [this](std::size_t action, int index) {
        if (action == 1) replyPrimsg(index);
        if (action == 2) confirmDelete(index);
        if (action == 3) showProfile(index);
    });
}

void DirectMessageViewController::replyPrimsg(int row) {
    const data::ZVPriMsg* primsg = primsgAt(row);
    ZVNavigationController* stack = ZVNavigationController::of(this);
    if (!primsg || !stack) return;
    stack->presentModalViewController(
        SocialScreens::composer(kPrivateMessage, QString::fromStdString(primsg->username.value_or("")), {}, postDelegate()));
}

void DirectMessageViewController::confirmDelete(int row) {
    const data::ZVPriMsg* primsg = primsgAt(row);
    if (!primsg) return;
    // The id, not the row: rows may move before the answer.
    const std::string pId = primsg->p_id.value_or("");
    // The alert can outlive the screen; the QPointer turns a late click into a no-op.
    QPointer<DirectMessageViewController> self(this);
    platform::Alert confirm;
    confirm.message = AppResources::text("DELETE_PRIMSG_CONFIRM").toStdString();
    confirm.buttons = {AppResources::text("取消").toStdString(), AppResources::text("删除").toStdString()};
    // Button 0 is cancel, button 1 deletes.
    confirm.clicked = [self, pId](std::size_t button) {
        if (self && button == 1) self->deletePrimsg(pId);
    };
    platform::AlertPresenter::current().showAlert(confirm);
}

void DirectMessageViewController::deletePrimsg(const std::string& pId) {
    // Only one deletion runs at a time; a request while one is pending, or one with an empty id,
    // is dropped.
    if (pId.empty() || isDeleting()) return;
    deletingId_ = pId;
    deleteMgr_.deletePrimsg(pId);
}

void DirectMessageViewController::deleteAnswered(bool deleted) {
    // Clears the pending id before anything else, so a failure also frees isDeleting() for the
    // next try.
    const std::string pId = std::exchange(deletingId_, {});
    if (!deleted) {
        PromptView::promtViewInstance().showInView(AppResources::text("request_fail"), this, QRect(100, 100, 100, 50));
        return;
    }
    // Removes by id, since the list may have changed while the request was out.
    removeRow(pId);
    if (data::ZVAccount* account = data::zvCurrentAccount()) account->removePrimsgById(pId);
}

void DirectMessageViewController::showProfile(int row) {
    const data::ZVPriMsg* primsg = primsgAt(row);
    ZVNavigationController* stack = ZVNavigationController::of(this);
    if (!primsg || !stack) return;
    stack->pushViewController(SocialScreens::profile(QString::fromStdString(primsg->username.value_or("")),
                                                     model().index(row).data(Qt::DecorationRole).value<QPixmap>()));
}

}  // namespace zv::app

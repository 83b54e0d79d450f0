#pragma once

#include <QString>

#include "app/MessageViewController.h"

namespace zv::app {

// A list of comments: those on the user's statuses (marked unread until opened), or those
// of one status, with a button to write one. A comment opens a sheet: its status, a reply,
// the commenter's profile.
class CommentMessageViewController final : public MessageViewController {
    Q_OBJECT
public:
    static CommentMessageViewController* commentsToMe();
    static CommentMessageViewController* commentsOf(const QString& msgID);


    // The sheet's choices for the comment in `row`.
    void showMessage(int row);
    void replyComment(int row);
    void showProfile(int row);

protected:
    void requestPage(std::int32_t page) override;
    std::optional<std::vector<MessageRow>> rowsOf(const webclient::ZelvanResult& result) override;
    void didSelectRow(const MessageRow& row, int index) override;
    void showEvent(QShowEvent* event) override;

private:
    CommentMessageViewController(bool isSelf, QString msgID);
    void compose(const QString& statusId);
    const data::ZVComment* commentAt(int row) const;

    bool isSelf_;
    QString msgID_;
    bool shownBefore_ = false;
};

}  // namespace zv::app

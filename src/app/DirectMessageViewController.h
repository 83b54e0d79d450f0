#pragma once

#include <string>

#include "app/MessageViewController.h"

namespace zv::app {

// The private-message inbox, new messages marked unread until opened. A message opens a
// sheet: reply, delete (after asking), the sender's profile. A deleted message leaves the
// list and the account's store once the service confirms.
class DirectMessageViewController final : public MessageViewController {
    Q_OBJECT
public:
    DirectMessageViewController();
    ~DirectMessageViewController() override;

    // The sheet's choices for the message in `row`.
    void replyPrimsg(int row);
    // Asks first; deletes by the message's id once confirmed.
    void confirmDelete(int row);
    void deletePrimsg(const std::string& pId);
    void showProfile(int row);
    bool isDeleting() const { return !deletingId_.empty(); }

protected:
    void requestPage(std::int32_t page) override;
    std::optional<std::vector<MessageRow>> rowsOf(const webclient::ZelvanResult& result) override;
    void didSelectRow(const MessageRow& row, int index) override;

private:
    // Deleting goes through a manager of its own, so it never abandons a page on its way.
    class DeleteListener final : public webclient::ZelvanDelegate {
    public:
        explicit DeleteListener(DirectMessageViewController& list) : list_(list) {}
        void zelvanActionDidFinishWithResult(const webclient::ZelvanResult&) override { list_.deleteAnswered(true); }
        void zelvanActionDidFailWithResult(const platform::HttpError*) override { list_.deleteAnswered(false); }

    private:
        DirectMessageViewController& list_;
    };

    void deleteAnswered(bool deleted);
    const data::ZVPriMsg* primsgAt(int row) const;

    webclient::ZVMessageManager deleteMgr_;
    DeleteListener deleteListener_{*this};
    std::string deletingId_;
};

}  // namespace zv::app

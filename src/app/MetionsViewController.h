#pragma once

#include <string>

#include "app/MessageViewController.h"
#include "data/ZVProfile.h"

namespace zv::app {

// A list of statuses: the user's own timeline (the tab), the statuses that mention the
// user (marked unread until opened), or the statuses of one member. A status opens its
// detail; its picture opens in full size.
class MetionsViewController final : public MessageViewController {
    Q_OBJECT
public:
    static MetionsViewController* ownStatuses();
    static MetionsViewController* mentions();
    static MetionsViewController* memberStatuses(const data::ZVProfile& profile);

protected:
    void requestPage(std::int32_t page) override;
    std::optional<std::vector<MessageRow>> rowsOf(const webclient::ZelvanResult& result) override;
    void didSelectRow(const MessageRow& row, int index) override;
    void didTapPicture(const MessageRow& row, const QPixmap& picture) override;

private:
    MetionsViewController(bool isSelf, bool isAtMe, data::ZVProfile profile);

    bool isSelf_;
    bool isAtMe_;
    std::string member_id_;
    data::ZVProfile profile_;
};

}  // namespace zv::app

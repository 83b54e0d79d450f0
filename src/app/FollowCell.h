#pragma once

#include <QStyledItemDelegate>

namespace zv::app {

class LoadMoreCell;

// Draws the rows of a follow list: a member, 60 px high — the photo (or the stand-in icon
// until it arrives), the nickname in bold with the follow marks at its end, and when the
// relation began in grey — and, as the model's last row, the load-more row. A member's texts
// come from the roles below, the photo from Qt::DecorationRole.
class FollowCell final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    // LoadMoreRole: true on the load-more row. EndTextRole: what that row says once nothing
    // more can be loaded (the load-more cell draws it otherwise). MarksRole: a QStringList of
    // FollowMarks::texts.
    enum Role {
        NickNameRole = Qt::UserRole + 1,
        CreateTimeRole,
        PhotoUrlRole,
        UserNameRole,
        MarksRole,
        LoadMoreRole,
        EndTextRole
    };

    FollowCell(const LoadMoreCell& loadMore, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintMember(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintLoadMore(QPainter& painter, const QRect& rect, const QModelIndex& index) const;

    const LoadMoreCell& loadMore_;
};

}  // namespace zv::app

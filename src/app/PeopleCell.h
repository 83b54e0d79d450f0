#pragma once

#include <QStyledItemDelegate>

namespace zv::app {

// Draws a row of the people list, 70 px high: the photo (or the stand-in icon until it
// arrives), the nickname in bold, the last activity in grey and the sex, and the follow marks
// at the nickname's end. The row's texts come from the model's roles below; the photo from
// Qt::DecorationRole.
class PeopleCell final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;
    // MarksRole: a QStringList of FollowMarks::texts.
    enum Role { NickNameRole = Qt::UserRole + 1, LastLoginRole, SexRole, PhotoUrlRole, UserNameRole, MarksRole };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zv::app

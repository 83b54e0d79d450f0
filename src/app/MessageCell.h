#pragma once

#include <QStyledItemDelegate>

namespace zv::app {

// Draws the rows of a message list and measures their wrapped height: the round-cornered
// photo, the name and time, the text with every @mention in blue, the status's picture
// (its height capped) and, for statuses, the source line and the comment count. The last
// row is the load-more row.
class MessageCell final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPhotoSide = 50;
    static constexpr int kTextLeft = 60;
    static constexpr int kMaxPictureHeight = 120;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a row's picture is drawn within the row; empty when none is shown.
    static QRect pictureRect(const QRect& rowRect, const QModelIndex& index);
    // The height of a picture of this size drawn in a row `rowWidth` wide.
    static QSize pictureSize(const QSize& picture, int rowWidth);
};

}  // namespace zv::app

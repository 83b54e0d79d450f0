/*
 * Paints each row of a follow list, either as a member or as the load-more row, chosen by
 * LoadMoreRole. A member row shows the photo (or a placeholder icon), a bold elided nickname
 * followed by its marks, a gray time line, and a divider, all read from the model's roles. The
 * load-more row defers to the shared LoadMoreCell unless loading is over and the model supplies
 * end text. sizeHint gives each kind its fixed height.
 */
#include "app/FollowCell.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "app/AppResources.h"
#include "app/FollowMarks.h"
#include "app/LoadMoreCell.h"

namespace zv::app {

namespace {
constexpr int kMargin = 5;
constexpr int kPictureSide = 50;
}  // namespace

FollowCell::FollowCell(const LoadMoreCell& loadMore, QObject* parent)
    : QStyledItemDelegate(parent), loadMore_(loadMore) {}

void FollowCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->fillRect(option.rect, option.palette.base());
    // A light translucent tint marks the focused row over the base fill.
    if (option.state & QStyle::State_HasFocus) painter->fillRect(option.rect, QColor(0, 0, 0, 18));
    if (index.data(LoadMoreRole).toBool()) {
        paintLoadMore(*painter, option.rect, index);
    } else {
        paintMember(*painter, option, index);
    }
    painter->restore();
}

void FollowCell::paintMember(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect picture(option.rect.left() + kMargin, option.rect.top() + kMargin, kPictureSide, kPictureSide);
    const QPixmap photo = index.data(Qt::DecorationRole).value<QPixmap>();
    if (photo.isNull()) {
        AppResources::icon("me_icon").paint(&painter, picture);
    } else {
        painter.drawPixmap(picture, photo);
    }

    QFont bold = option.font;
    bold.setPixelSize(13);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    // Example: a row at left 0 puts the picture at 5..54, so text starts at 64.
    const int textLeft = picture.right() + 2 * kMargin;
    const QFontMetrics plainMetrics(plain);
    const int lineHeight = plainMetrics.height() + 2;
    // Centres the two text lines vertically within the row's fixed height.
    const int top = option.rect.top() + (kRowHeight - 2 * lineHeight) / 2;

    // The marks follow the nickname, which gives way to them when the row is too narrow.
    const QStringList marks = index.data(MarksRole).toStringList();
    const int textWidth = option.rect.right() - kMargin - textLeft;
    // Example: 200 px of text width with marks 60 px wide leaves the nickname 140. Narrower rows
    // clamp at 0, so the nickname gives way completely.
    const int nickWidth = std::max(0, textWidth - FollowMarks::width(marks, option.font));
    const QFontMetrics boldMetrics(bold);
    painter.setPen(Qt::black);
    painter.setFont(bold);
    const QString nick = boldMetrics.elidedText(index.data(NickNameRole).toString(), Qt::ElideRight, nickWidth);
    painter.drawText(QRect(textLeft, top, nickWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, nick);
    // The marks start at the elided nickname's actual width, centred on the first line.
    FollowMarks::paint(painter, marks, option.font, textLeft + boldMetrics.horizontalAdvance(nick),
                       top + lineHeight / 2);

    painter.setFont(plain);
    painter.setPen(Qt::gray);
    const QString since = index.data(CreateTimeRole).toString();
    // The time line is drawn exactly as wide as its text, with no eliding.
    painter.drawText(QRect(textLeft, top + lineHeight, plainMetrics.horizontalAdvance(since), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, since);

    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    painter.drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
}

void FollowCell::paintLoadMore(QPainter& painter, const QRect& rect, const QModelIndex& index) const {
    const QString end = index.data(EndTextRole).toString();
    // The end text shows only when nothing is loading, nothing more can load, and the model
    // supplied text. Otherwise LoadMoreCell paints its own state.
    if (loadMore_.isLoading() || loadMore_.canBeLoadMore() || end.isEmpty()) {
        loadMore_.paint(painter, rect);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawText(rect, Qt::AlignCenter, end);
}

QSize FollowCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Load-more rows use LoadMoreCell's height; member rows use kRowHeight.
    return {option.rect.width(), index.data(LoadMoreRole).toBool() ? LoadMoreCell::kHeight : kRowHeight};
}

}  // namespace zv::app

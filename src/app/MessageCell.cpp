/*
 * Measures and paints the rows of a message list as an item delegate. geometryOf works out the
 * vertical places of text, picture and source line, and sizeHint, paint and pictureRect all use
 * it, so the measured height, the painted places and the picture's rectangle agree. A row is
 * looked up through MessageListModel::row; an index without one is the load-more row, which the
 * model's LoadMoreCell draws. WrappedText lays out the text the same way for measuring and for
 * drawing.
 */
#include "app/MessageCell.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextLayout>

#include "app/AppResources.h"
#include "app/LoadMoreCell.h"
#include "app/MessageListModel.h"
#include "app/MessageRow.h"

namespace zv::app {

namespace {

// Top and bottom padding, the gap between stacked parts, and the space right of the text column.
constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr int kRightMargin = 10;
const QColor kMentionColour(0x1a, 0x5f, 0xb4);
const QColor kGrey(0x80, 0x80, 0x80);

QFont nameFont() {
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

QFont timeFont() {
    QFont font;
    font.setPixelSize(11);
    return font;
}

QFont textFont() {
    QFont font("Helvetica");
    font.setPixelSize(15);
    return font;
}

// Null when the model is not a MessageListModel or has no message at that row.
const MessageRow* rowOf(const QModelIndex& index) {
    const auto* model = qobject_cast<const MessageListModel*>(index.model());
    return model ? model->row(index.row()) : nullptr;
}

// Row width less the text column's left edge (60) and right margin (10), never below 40; 320 gives
// 250, 90 gives 40.
int textWidthFor(int rowWidth) { return std::max(40, rowWidth - MessageCell::kTextLeft - kRightMargin); }

// The text wrapped at `width`, every mention (from "@" to the next white space) in blue.
class WrappedText {
public:
    // Each @ match gets its own blue range by start and length; lines are then stacked from y = 0
    // at the given width, and their heights are summed.
    WrappedText(const QString& text, int width) : layout_(text, textFont()) {
        QList<QTextLayout::FormatRange> ranges;
        // Static, so the pattern is compiled once for all rows.
        static const QRegularExpression mention("@\\S+");
        for (auto it = mention.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            QTextCharFormat blue;
            blue.setForeground(kMentionColour);
            ranges.append({static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), blue});
        }
        layout_.setFormats(ranges);
        QTextOption option;
        // A long run without spaces, such as an address, breaks anywhere instead of running past
        // the width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }
    // Rounded up, so fractional line heights never clip the last line.
    int height() const { return static_cast<int>(std::ceil(height_)); }
    void draw(QPainter& painter, QPoint at) const { layout_.draw(&painter, at); }

private:
    QTextLayout layout_;
    qreal height_ = 0;
};

// The vertical places of a row's parts, from the row's top.
struct RowGeometry {
    int textTop = 0;
    int textHeight = 0;
    QSize picture;
    int pictureTop = 0;
    int sourceTop = 0;
    int height = 0;
};

// For example, with a 17 px name line, 40 px of text, a 160×120 picture, a 13 px time line and a
// comment count: textTop 29, pictureTop 73, sourceTop 197, bottom 212, height 220.
RowGeometry geometryOf(const MessageRow& row, const QModelIndex& index, int rowWidth) {
    RowGeometry g;
    g.textTop = kMargin + QFontMetrics(nameFont()).height() + kGap;
    g.textHeight = row.text.isEmpty() ? 0 : WrappedText(row.text, textWidthFor(rowWidth)).height();
    int bottom = g.textTop + g.textHeight;
    const QPixmap picture = index.data(MessageListModel::ThumbnailRole).value<QPixmap>();
    if (!picture.isNull()) {
        // Device-independent size, so a high-density pixmap is measured in layout pixels.
        g.picture = MessageCell::pictureSize(picture.deviceIndependentSize().toSize(), rowWidth);
        g.pictureTop = bottom + kGap;
        bottom = g.pictureTop + g.picture.height();
    }
    // A negative comment count leaves the source line out.
    if (row.commentCount >= 0) {
        g.sourceTop = bottom + kGap;
        bottom = g.sourceTop + QFontMetrics(timeFont()).height() + 2;
    }
    // Never shorter than the photo: a row is at least 8 + 50 + 8 = 66 px high.
    g.height = std::max(bottom, kMargin + MessageCell::kPhotoSide) + kMargin;
    return g;
}

}  // namespace

// Fits the picture within the text width and kMaxPictureHeight without enlarging it; 400×300 in a
// 320 px row has the bound 250×120 and becomes 160×120. An empty size gives an empty result, which
// callers treat as no picture.
QSize MessageCell::pictureSize(const QSize& picture, int rowWidth) {
    if (picture.isEmpty()) return {};
    return picture.scaled(QSize(std::min(picture.width(), textWidthFor(rowWidth)), std::min(picture.height(), kMaxPictureHeight)),
                          Qt::KeepAspectRatio);
}

// Uses the same geometry as paint, so the rectangle is exactly where the picture is drawn.
QRect MessageCell::pictureRect(const QRect& rowRect, const QModelIndex& index) {
    const MessageRow* row = rowOf(index);
    if (!row) return {};
    const RowGeometry g = geometryOf(*row, index, rowRect.width());
    if (g.picture.isEmpty()) return {};
    return {rowRect.left() + kTextLeft, rowRect.top() + g.pictureTop, g.picture.width(), g.picture.height()};
}

QSize MessageCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows are as wide as the list; the item view does not say so in `option`.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    // Falls back to the option's width when the delegate's parent is not an item view.
    const int width = view ? view->viewport()->width() : option.rect.width();
    const MessageRow* row = rowOf(index);
    // The load-more row has a fixed height.
    if (!row) return {width, LoadMoreCell::kHeight};
    return {width, geometryOf(*row, index, width).height};
}

void MessageCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const QRect rect = option.rect;
    painter->fillRect(rect, option.palette.base());
    if (option.state & QStyle::State_HasFocus) painter->fillRect(rect, QColor(0, 0, 0, 18));
    const MessageRow* row = rowOf(index);
    if (!row) {
        // An index without a message row is the load-more row, drawn by the model's own cell.
        static_cast<const MessageListModel*>(index.model())->loadMoreCell().paint(*painter, rect);
        // Restored before the early return, so every save has its restore.
        painter->restore();
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const RowGeometry g = geometryOf(*row, index, rect.width());

    const QRect photoRect(rect.left() + 5, rect.top() + kMargin, kPhotoSide, kPhotoSide);
    QPainterPath rounded;
    rounded.addRoundedRect(photoRect, 6, 6);
    // A nested save limits the rounded clip to the photo.
    painter->save();
    painter->setClipPath(rounded);
    const QPixmap photo = index.data(Qt::DecorationRole).value<QPixmap>();
    if (photo.isNull()) {
        painter->fillRect(photoRect, QColor(0xe4, 0xe4, 0xe4));
        // Without a photo, a grey square with the icon inset by 6 px stands in.
        AppResources::icon("me_icon").paint(painter, photoRect.adjusted(6, 6, -6, -6));
    } else {
        painter->drawPixmap(photoRect, photo);
    }
    painter->restore();
    // The unread mark is a dot of radius 5 on the photo's top right corner.
    if (index.data(MessageListModel::UnreadRole).toBool()) {
        painter->setPen(Qt::white);
        painter->setBrush(kMentionColour);
        painter->drawEllipse(QPoint(photoRect.right() - 1, photoRect.top() + 1), 5, 5);
    }

    const int left = rect.left() + kTextLeft;
    const int width = textWidthFor(rect.width());
    const QFontMetrics timeMetrics(timeFont());
    // The time is right-aligned first, and the name gets what remains; with a 250 px text width
    // and a 40 px time, the name is elided to 206 px.
    const int timeWidth = timeMetrics.horizontalAdvance(row->time);
    const int nameHeight = QFontMetrics(nameFont()).height();
    painter->setFont(timeFont());
    painter->setPen(kGrey);
    painter->drawText(QRect(left + width - timeWidth, rect.top() + kMargin, timeWidth, nameHeight),
                      Qt::AlignRight | Qt::AlignVCenter, row->time);
    painter->setFont(nameFont());
    painter->setPen(QColor(0x22, 0x22, 0x22));
    const int nameWidth = std::max(0, width - timeWidth - kGap);
    painter->drawText(QRect(left, rect.top() + kMargin, nameWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont()).elidedText(row->nickName, Qt::ElideRight, nameWidth));

    painter->setPen(Qt::black);
    // Rebuilt at the same width as in geometryOf, so it fills exactly textHeight.
    if (!row->text.isEmpty()) WrappedText(row->text, width).draw(*painter, QPoint(left, rect.top() + g.textTop));

    if (!g.picture.isEmpty()) {
        painter->drawPixmap(QRect(QPoint(left, rect.top() + g.pictureTop), g.picture),
                            index.data(MessageListModel::ThumbnailRole).value<QPixmap>());
    }

    // The count is right-aligned, the comment icon is a square of the line's height 3 px to its
    // left, and the source is elided into the space left of the icon.
    if (row->commentCount >= 0) {
        const int lineHeight = timeMetrics.height();
        const QString count = QString::number(row->commentCount);
        const int countWidth = timeMetrics.horizontalAdvance(count);
        const QRect countRect(left + width - countWidth, rect.top() + g.sourceTop, countWidth, lineHeight);
        painter->setFont(timeFont());
        painter->setPen(kGrey);
        painter->drawText(countRect, Qt::AlignRight | Qt::AlignVCenter, count);
        const QRect icon(countRect.left() - lineHeight - 3, countRect.top(), lineHeight, lineHeight);
        AppResources::icon("comment_message").paint(painter, icon);
        const int sourceWidth = std::max(0, icon.left() - kGap - left);
        painter->drawText(QRect(left, countRect.top(), sourceWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          timeMetrics.elidedText(row->source, Qt::ElideRight, sourceWidth));
    }

    // A light separator on the row's bottom edge.
    painter->setPen(QColor(0xdd, 0xdd, 0xdd));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

}  // namespace zv::app

/*
 * Tests MessageListModel and MessageCell without a service: rows built by status from ZVMessage
 * values, pictures attached by address with setPicture, and the cell's size rules. Pictures are
 * kept per address, so they follow a row when a refresh reorders it, and a load-more row follows
 * the message rows. The cell's height grows with a picture, but never beyond a fixed cap.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QPixmap>
#include <QStyleOptionViewItem>

#include "app/LoadMoreCell.h"
#include "app/MessageCell.h"
#include "app/MessageListModel.h"
#include "app/OriginContentImageView.h"

namespace zv::app {
namespace {

// Only the id, the photo address and the thumbnail address vary between rows; the content is the
// same for every row.
MessageRow status(const std::string& id, const QString& photoUrl, const QString& thumbnailUrl = {}) {
    data::ZVMessage message;
    message.msg_id = id;
    message.msg_photo = photoUrl.toStdString();
    message.msg_img_src_s = thumbnailUrl.toStdString();
    message.msg_content = "@Mei well done";
    return MessageRow::fromStatus(message);
}

QPixmap filled(QSize size, Qt::GlobalColor colour) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

TEST(MessageListTest, PhotosFollowTheirAddressWhenRowsMove) {
    LoadMoreCell loadMore;
    MessageListModel model(loadMore);
    model.setRows({status("1", "/icon/a.png"), status("2", "/icon/b.png")}, true, 0);
    model.setPicture("/icon/a.png", filled({4, 4}, Qt::red));

    // A refresh brings a newer status first: the photo stays with its member, not its row.
    model.setRows({status("3", "/icon/b.png"), status("1", "/icon/a.png")}, true, 0);
    // b.png never received a picture, so the new first row has none even though row 0 had a photo
    // before.
    EXPECT_TRUE(model.index(0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(model.index(1).data(Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(model.index(2).data(MessageListModel::IsLoadMoreRole).toBool()) << "the load-more row comes last";
}

TEST(MessageListTest, APictureNeverMakesARowTallerThanTheCap) {
    struct Case {
        QSize picture;
        QSize shown;
    } cases[] = {
        {{100, 60}, {100, 60}},    // small: as it is
        {{200, 2000}, {12, 120}},  // tall: capped, in proportion
        {{1000, 100}, {290, 29}},  // wide: as wide as the text
        {{0, 0}, {}},
    };
    // At width 360: 200×2000 is capped at height 120, so its width becomes 200 × 120 / 2000 = 12.
    // 1000×100 is capped at width 290, so its height becomes 100 × 290 / 1000 = 29. An empty
    // picture gives an empty size.
    for (const Case& c : cases) EXPECT_EQ(MessageCell::pictureSize(c.picture, 360), c.shown) << c.picture.width();

    LoadMoreCell loadMore;
    MessageListModel model(loadMore);
    model.setRows({status("1", {}, "/s/p_t.jpg")}, true, 0);
    MessageCell cell;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 360, 10);
    const int without = cell.sizeHint(option, model.index(0)).height();
    model.setPicture("/s/p_t.jpg", filled({200, 4000}, Qt::blue));
    // A 200×4000 thumbnail adds a 4-pixel gap plus kMaxPictureHeight, never its own height; index
    // 1 is the load-more row, with its fixed height.
    EXPECT_EQ(cell.sizeHint(option, model.index(0)).height(), without + 4 + MessageCell::kMaxPictureHeight);
    EXPECT_EQ(cell.sizeHint(option, model.index(1)).height(), LoadMoreCell::kHeight);
}

TEST(MessageListTest, TheFullPictureIsTheThumbnailsAddressWithoutItsMark) {
    // originUrl removes the _t before the extension; an address without it comes back unchanged.
    EXPECT_EQ(OriginContentImageView::originUrl("http://h/s/12_t.jpg"), "http://h/s/12.jpg");
    EXPECT_EQ(OriginContentImageView::originUrl("/s/12.png"), "/s/12.png");
}

}  // namespace
}  // namespace zv::app

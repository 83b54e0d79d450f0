/*
 * Checks how follow relations become marks and where those marks are drawn. FollowMarks::texts is
 * fed pairs of flags and must mark a relation only for the exact string "True". Then each row
 * delegate, the people list's and the follow list's, paints a two-row model with an overlong
 * nickname into an image. Pixel scans for the pill colour locate the marks against the nickname.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QStandardItemModel>

#include <optional>
#include <string>

#include "ViewRender.h"
#include "app/AppResources.h"
#include "app/FollowCell.h"
#include "app/FollowMarks.h"
#include "app/LoadMoreCell.h"
#include "app/PeopleCell.h"

namespace zv::app {
namespace {

using Flag = std::optional<std::string>;

TEST(FollowMarksTest, OnlyExactlyTrueMarksARelation) {
    const QString youFollow = AppResources::text("FOLLOW_MARK_YOU_FOLLOW");
    const QString followsYou = AppResources::text("FOLLOW_MARK_FOLLOWS_YOU");
    const struct {
        Flag youFollowFlag, followsYouFlag;
        QStringList marks;
    } cases[] = {
        {"True", "True", {youFollow, followsYou}},
        {"True", "False", {youFollow}},
        {"False", "True", {followsYou}},
        {"False", "False", {}},
        {"true", "1", {}},
        {std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // Missing flags print as "-", so a failing case can be told apart.
        EXPECT_EQ(FollowMarks::texts(c.youFollowFlag, c.followsYouFlag), c.marks)
            << c.youFollowFlag.value_or("-") << " " << c.followsYouFlag.value_or("-");
    }
}

// The fill of the marks' pills.
bool isPill(QRgb pixel) { return pixel == qRgb(0xfc, 0xe8, 0xe6); }

// Rows of both lists with a nickname far too long for the row: the nickname gives way, so the
// marks still fit in the row, and it stops before them.
TEST(FollowMarksTest, MarksEndTheNicknameLineAndTheNicknameStopsBeforeThem) {
    // FollowCell is built on a LoadMoreCell, which is declared before the views so it outlives
    // them.
    LoadMoreCell loadMore;
    // 96 characters, far wider than a 360 pixel row.
    const QString longNick = QString("Marathon").repeated(12);
    const QStringList marks = FollowMarks::texts(std::string("True"), std::string("True"));
    struct List {
        QAbstractItemDelegate* delegate;
        int nickRole, marksRole, rowHeight;
    };
    QListView peopleView, followView;
    const std::pair<QListView*, List> lists[] = {
        {&peopleView, {new PeopleCell(&peopleView), PeopleCell::NickNameRole, PeopleCell::MarksRole, PeopleCell::kRowHeight}},
        {&followView,
         {new FollowCell(loadMore, &followView), FollowCell::NickNameRole, FollowCell::MarksRole, FollowCell::kRowHeight}},
    };
    for (const auto& [view, list] : lists) {
        QStandardItemModel model;
        // Row 0 carries both marks and row 1 carries none, with the same nickname.
        for (const QStringList& rowMarks : {marks, QStringList()}) {
            auto* item = new QStandardItem;
            item->setData(longNick, list.nickRole);
            item->setData(rowMarks, list.marksRole);
            model.appendRow(item);
        }
        view->setItemDelegate(list.delegate);
        view->setModel(&model);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // 360 pixels wide and exactly two rows tall, so row 1 starts at y = rowHeight.
        const QImage image = testing::renderWidget(*view, QSize(360, 2 * list.rowHeight));

        int pillLeft = -1;
        int pillRight = -1;
        int marked = 0;
        int unmarked = 0;
        for (int x = 0; x < 360; ++x) {
            // Only the top half of each row is scanned: the nickname line, where the marks sit.
            for (int y = 0; y < list.rowHeight / 2; ++y) {
                if (isPill(testing::pixelAt(image, x, y))) {
                    if (pillLeft < 0) pillLeft = x;
                    pillRight = x;
                    ++marked;
                }
                if (isPill(testing::pixelAt(image, x, list.rowHeight + y))) ++unmarked;
            }
        }
        ASSERT_GT(pillLeft, 100) << "the nickname comes first";
        EXPECT_GT(pillRight, 330) << "the marks end at the row's end";
        EXPECT_LT(pillRight, 360);
        // More than 200 pill pixels are required, so a stray pixel of that colour cannot pass for
        // a mark.
        EXPECT_GT(marked, 200);
        EXPECT_EQ(unmarked, 0) << "a row without relation shows no marks";
        // The nickname's ink stops before the first pill.
        for (int x = pillLeft - 3; x < pillLeft; ++x) {
            for (int y = 0; y < list.rowHeight / 2; ++y) {
                EXPECT_GE(qGray(testing::pixelAt(image, x, y)), 100) << x << "," << y;
            }
        }
        // The model is local to this iteration and dies with it while the view lives on, so the
        // view lets go of it first.
        view->setModel(nullptr);
    }
}

}  // namespace
}  // namespace zv::app

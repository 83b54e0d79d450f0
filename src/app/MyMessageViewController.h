#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include "app/CommentMessageViewController.h"
#include "app/DirectMessageViewController.h"
#include "app/MetionsViewController.h"

namespace zv::app {

// The zone tab: a three-way switch between the comments to the user, the statuses that
// mention the user and the private messages. Each list is made the first time it is
// chosen and kept afterwards.
class MyMessageViewController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kComments = 0;
    static constexpr int kMentions = 1;
    static constexpr int kPrivateMessages = 2;

    MyMessageViewController();

    int curViewIndex() const { return curViewIndex_; }
    void setCurViewIndex(int index);
    MessageViewController* currentList() const;
    CommentMessageViewController* commentMsgVC() const { return commentMsgVC_; }
    MetionsViewController* atMsgVC() const { return atMsgVC_; }
    DirectMessageViewController* directMsgVC() const { return directMsgVC_; }
    // The bar item: refreshes the list shown.
    QToolButton* refreshButton() const { return refreshButton_; }

private:
    QTabBar* segments_;
    QStackedWidget* lists_;
    QToolButton* refreshButton_;
    QPointer<CommentMessageViewController> commentMsgVC_;
    QPointer<MetionsViewController> atMsgVC_;
    QPointer<DirectMessageViewController> directMsgVC_;
    int curViewIndex_ = -1;
};

}  // namespace zv::app

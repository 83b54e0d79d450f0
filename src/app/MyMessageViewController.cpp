/*
 * Builds the zone screen's three-segment tab bar over a stack of message lists, plus a refresh
 * button that reloads whichever list is shown. setCurViewIndex is the one path that switches
 * segments. Called from the tab bar or from code, it creates the chosen list on first use, adds it
 * to the stack and brings it forward.
 */
#include "app/MyMessageViewController.h"

#include <QVBoxLayout>

#include "app/AppResources.h"

namespace zv::app {

MyMessageViewController::MyMessageViewController()
    : segments_(new QTabBar(this)), lists_(new QStackedWidget(this)), refreshButton_(new QToolButton(this)) {
    setObjectName("MyMessageViewController");
    setWindowTitle(AppResources::text("NAV_TITLE_ZELVAN_ZONE"));
    for (const char* key : {"MYMSG_COMMENT_TITLE", "MYMSG_ATME_TITLE", "MYMSG_COMMENT_DIRECTMSG_TITLE"}) {
        segments_->addTab(AppResources::text(key));
    }
    segments_->setExpanding(true);
    segments_->setDrawBase(false);
    segments_->setAccessibleName(windowTitle());
    segments_->setStyleSheet(
        "QTabBar { background: #e8ecf1; }"
        "QTabBar::tab { padding: 8px 4px; font-size: 14px; color: #444; border: 1px solid #c5ccd6; background: #f6f7f9; }"
        "QTabBar::tab:selected { background: #3d6fa6; color: white; border-color: #3d6fa6; }");
    connect(segments_, &QTabBar::currentChanged, this, &MyMessageViewController::setCurViewIndex);

    refreshButton_->setIcon(AppResources::icon("refresh"));
    refreshButton_->setIconSize(QSize(22, 22));
    refreshButton_->setAutoRaise(true);
    refreshButton_->setAccessibleName(AppResources::text("MESSAGE_REFRESH"));
    refreshButton_->setToolTip(AppResources::text("MESSAGE_REFRESH"));
    refreshButton_->hide();  // until a navigation bar shows it
    connect(refreshButton_, &QToolButton::clicked, this, [this] {
        // Nothing happens when the stack has no current list.
        if (MessageViewController* list = currentList()) list->refresh();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(segments_);
    layout->addWidget(lists_, 1);
    // curViewIndex_ starts at -1, so this first call passes the same-index check and builds the
    // comments list.
    setCurViewIndex(kComments);
}

void MyMessageViewController::setCurViewIndex(int index) {
    // Out-of-range indexes and the index already shown are ignored.
    if (index < kComments || index > kPrivateMessages || index == curViewIndex_) return;
    // The index is stored before setCurrentIndex. The tab bar's currentChanged then calls back in,
    // finds the same index and returns, which keeps the switch from running twice.
    curViewIndex_ = index;
    segments_->setCurrentIndex(index);
    MessageViewController* list = nullptr;
    switch (index) {
        case kComments:
            // Because the pointers are QPointer, a list that has been deleted reads as null here
            // and is built again.
            if (!commentMsgVC_) lists_->addWidget(commentMsgVC_ = CommentMessageViewController::commentsToMe());
            list = commentMsgVC_;
            break;
        case kMentions:
            if (!atMsgVC_) lists_->addWidget(atMsgVC_ = MetionsViewController::mentions());
            list = atMsgVC_;
            break;
        // Only kPrivateMessages can reach this case after the range check.
        default:
            if (!directMsgVC_) lists_->addWidget(directMsgVC_ = new DirectMessageViewController());
            list = directMsgVC_;
            break;
    }
    lists_->setCurrentWidget(list);
}

MessageViewController* MyMessageViewController::currentList() const {
    // Null when the stack's current widget is not a MessageViewController.
    return qobject_cast<MessageViewController*>(lists_->currentWidget());
}

}  // namespace zv::app

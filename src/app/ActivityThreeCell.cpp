/*
 * Builds the workouts list's bottom row from three tool buttons, each made by one helper with an
 * icon and a localised title. The buttons sit side by side with expanding size policies, so they
 * split the row's width between them. A single style sheet set on the row styles all three, with
 * separate looks for the pressed, disabled and focused states.
 */
#include "app/ActivityThreeCell.h"

#include <QHBoxLayout>

#include "app/AppResources.h"

namespace zv::app {

namespace {

QToolButton* funtionSubView(const char* icon, const char* titleKey, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // The icon name doubles as the object name, so each button can be found or styled
    // individually.
    button->setObjectName(icon);
    button->setIcon(AppResources::icon(icon));
    button->setIconSize(QSize(22, 22));
    button->setText(AppResources::text(titleKey));
    button->setAccessibleName(button->text());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Strong focus makes the buttons reachable with Tab as well as by clicking.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

ActivityThreeCell::ActivityThreeCell(QWidget* parent)
    : QWidget(parent),
      uView_(funtionSubView("upload", "WORKOUTS_UPLOAD_TITLE", this)),
      lView_(funtionSubView("lock", "WORKOUTS_LOCK_TITLE", this)),
      shareView_(funtionSubView("share_message", "WORKOUTS_SHARE_TITLE", this)) {
    setObjectName("ActivityThreeCell");
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        "#ActivityThreeCell { background: #e6e7ea; }"
        "QToolButton { color: white; font-weight: bold; font-size: 14px; border: 1px solid #1d1d20;"
        " border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5a5b60, stop:1 #2b2c30); }"
        "QToolButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f7fd0, stop:1 #1b5fa8); }"
        "QToolButton:disabled { color: #a0a0a4; background: #6e6f74; }"
        "QToolButton:focus { border: 2px solid #4a9ae8; }");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 7, 8, 7);
    layout->setSpacing(8);
    // All three are added with equal stretch, so at a row width of 320 less the 16 pixels of
    // margin and 16 of spacing, each gets about 96 pixels.
    for (QToolButton* button : {uView_, lView_, shareView_}) layout->addWidget(button);
}

}  // namespace zv::app

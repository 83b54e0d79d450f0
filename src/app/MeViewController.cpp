/*
 * Builds the own-profile screen: a ten-row list whose texts are drawn from the screen's profile
 * copy, editors pushed onto the navigation stack that change that copy in place, and a save that
 * sends the copy through a profile manager. reloadData rebuilds the whole model from profile_ on
 * every show, so a value written by a popped editor appears on return. While a save is in flight,
 * saving_ shows the indicator, disables the button and blocks opening rows. The delegate callbacks
 * then either store the service's first profile in the current account and leave, or show a prompt
 * and stay.
 */
#include "app/MeViewController.h"

#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/MeItemCell.h"
#include "app/MeItemEditViewController.h"
#include "app/PromptView.h"
#include "app/UnitText.h"
#include "app/ZVNavigationController.h"
#include "data/ProfileUtil.h"
#include "data/ZVAccount.h"

namespace zv::app {
namespace {

// One list row: the resource key of its title, the field name handed to the editor as its key
// path, and the editor's type.
struct Row {
    const char* titleKey;
    const char* field;
    int editType;
};

// Row order here must match the order of the values array in reloadData, because one row index
// selects both; for example, row 3 is the height, shown with the centimetre unit and edited with
// kThreeDigits.
constexpr Row kRowTable[MeViewController::kRows] = {
    {"TEXT_MYPROFILE_NICKNAME", "nickNameP", MeItemEditViewController::kText},
    {"TEXT_MYPROFILE_SEX", "sexP", MeItemEditViewController::kSex},
    {"TEXT_MYPROFILE_BIRTHDAY", "birthdayP", MeItemEditViewController::kDate},
    {"TEXT_MYPROFILE_HEIGHT", "heightP", MeItemEditViewController::kThreeDigits},
    {"TEXT_MYPROFILE_WEIGHT", "weightP", MeItemEditViewController::kThreeDigits},
    {"TEXT_MYPROFILE_CONTENT", "content", MeItemEditViewController::kLongText},
    {"TEXT_MYPROFILE_STEP_LENGHT", "walkLengthP", MeItemEditViewController::kTwoDigits},
    {"TEXT_MYPROFILE_RUN_LENGTH", "runLengthP", MeItemEditViewController::kTwoDigits},
    {"TEXT_MYPROFILE_WEEK_GOAL_TYPE", "goal_type", MeItemEditViewController::kGoalType},
    {"TEXT_MYPROFILE_WEEK_GOAL", "weekGoalP", MeItemEditViewController::kText},
};

// Reads the std::string as UTF-8.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Formats the whole number in decimal, then hands it to app::withUnit with the translated unit
// text; for example, heightP 175 with "TEXT_CM_UNIT" passes "175" and that key's text.
QString withUnit(std::int64_t number, const char* unitKey) {
    return app::withUnit(QString::number(number), AppResources::text(unitKey));
}

}  // namespace

// The profile is taken by value and moved in, so the screen owns the copy that editors later
// receive by reference.
MeViewController::MeViewController(data::ZVProfile profile)
    : profile_(std::move(profile)),
      tableView_(new QListView(this)),
      saveButton_(new QToolButton(this)),
      indicatorView_(new QLabel(this)) {
    setObjectName("MeViewController");
    setWindowTitle(AppResources::text("PROFILE_EDIT"));
    tableView_->setModel(&model_);
    // The delegate is parented to the view and is deleted with it.
    tableView_->setItemDelegate(new MeItemCell(tableView_));
    // In-place item editing is off; a row opens its own pushed editor instead.
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setResizeMode(QListView::Adjust);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setAccessibleName(windowTitle());
    // Keyboard activation and mouse clicks both lead to the same row handler.
    connect(tableView_, &QListView::activated, this, [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) { tableViewDidSelectRow(index.row()); });

    saveButton_->hide();  // until the navigation bar shows it
    saveButton_->setText(AppResources::text("ALTERT_SAVE"));
    saveButton_->setAccessibleName(AppResources::text("ALTERT_SAVE"));
    saveButton_->setShortcut(QKeySequence::Save);
    connect(saveButton_, &QToolButton::clicked, this, &MeViewController::saveAction);

    indicatorView_->setTextFormat(Qt::PlainText);
    indicatorView_->setAlignment(Qt::AlignCenter);
    indicatorView_->setStyleSheet("color: #6b6b70; font-size: 13px; padding: 4px;");
    indicatorView_->setText(AppResources::text("PROFILE_SAVING"));
    indicatorView_->hide();

    // The indicator sits above the list, and the list takes all the stretch.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(indicatorView_);
    layout->addWidget(tableView_, 1);
    // Fills the model before the first show; showEvent reloads it again anyway.
    reloadData();
}

MeViewController::~MeViewController() {
    // Detaches the delegate before the manager, destroyed after this body, could call back into a
    // half-destroyed screen.
    if (profileManager_) profileManager_->setDelegate(nullptr);
}

// An out-of-range row gives an invalid index, so the result is an empty string.
QString MeViewController::valueText(int row) const { return model_.index(row, 0).data(MeItemCell::CaseValueRole).toString(); }

void MeViewController::reloadData() {
    const data::ZVProfile& p = profile_;
    // The stored goal is converted according to goal_type and later shown with one decimal; a
    // converted 12.34 reads "12.3".
    const float goal = data::ProfileUtil::convertWeekGoal(p.weekGoalP, p.goal_type);
    // One of the two stored sex values is shown through its translation; any other value is shown
    // as stored.
    const QString sex = p.sexP == "男" || p.sexP == "女" ? AppResources::text(p.sexP) : q(p.sexP);
    const QString values[kRows] = {
        q(p.nickNameP),
        sex,
        q(p.birthdayP),
        withUnit(p.heightP, "TEXT_CM_UNIT"),
        withUnit(p.weightP, "TEXT_WEIGHT_UNIT"),
        q(p.content),
        withUnit(p.walkLengthP, "TEXT_CM_UNIT"),
        withUnit(p.runLengthP, "TEXT_CM_UNIT"),
        q(data::ProfileUtil::getWeekGoalKind(p.goal_type)),
        app::withUnit(QString::asprintf("%.1f", static_cast<double>(goal)), q(data::ProfileUtil::getWeekGoalUnit(p.goal_type))),
    };
    // Clearing the model drops the current index, so it is kept here and restored afterwards; with
    // no current row (-1) the first row is chosen.
    const int current = tableView_->currentIndex().row();
    model_.clear();
    for (int row = 0; row < kRows; ++row) {
        auto* item = new QStandardItem;  // owned by the model
        const QString title = AppResources::text(kRowTable[row].titleKey);
        item->setData(title, MeItemCell::CaseTitleRole);
        item->setData(values[row], MeItemCell::CaseValueRole);
        // Screen readers get title and value together, as "Title: value".
        item->setData(title + ": " + values[row], Qt::AccessibleTextRole);
        model_.appendRow(item);
    }
    tableView_->setCurrentIndex(model_.index(std::max(current, 0), 0));
}

void MeViewController::tableViewDidSelectRow(int row) {
    // No editor opens while a save is waiting for its answer.
    if (row < 0 || row >= kRows || saving_) return;
    // A click may also activate the row: one editor, not two.
    ZVNavigationController* stack = ZVNavigationController::of(this);
    // Nothing is pushed without a stack or when another screen is on top.
    if (!stack || stack->topViewController() != this) return;
    const Row& entry = kRowTable[row];
    // The editor gets profile_ by reference and the row's field name as its key path; its save
    // writes straight into this copy.
    stack->pushViewController(
        new MeItemEditViewController(entry.editType, AppResources::text(entry.titleKey), entry.field, profile_));
}

void MeViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The save button is handed to the stack only once, on the first show that finds one; later
    // shows just reload.
    if (ZVNavigationController* stack = ZVNavigationController::of(this); stack && !barItemsSet_) {
        barItemsSet_ = true;
        stack->setBarItems(this, nullptr, saveButton_);
    }
    // Reloading on every show picks up the value an editor wrote before it was popped.
    reloadData();
    tableView_->setFocus();
}

void MeViewController::saveAction() {
    // A second press while waiting does nothing.
    if (saving_) return;
    // The manager is created on the first save and kept for later ones, with its delegate set
    // once.
    if (!profileManager_) {
        profileManager_ = std::make_unique<webclient::ZVProfileManager>();
        profileManager_->setDelegate(this);
    }
    // Set before sending, so a callback that runs during changeProfile clears it afterwards
    // instead of being overwritten.
    setSaving(true);
    profileManager_->changeProfile(webclient::ZVProfileManager::changeProfileParameters(profile_));
}

// Keeps the flag, the indicator and the button's enabled state in step.
void MeViewController::setSaving(bool saving) {
    saving_ = saving;
    indicatorView_->setVisible(saving);
    saveButton_->setEnabled(!saving);
}

void MeViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    setSaving(false);
    // Only a non-empty list of profiles counts as an answer; the first entry must also be accepted
    // by the current account, or the save is reported as failed.
    const auto* profiles = std::get_if<std::vector<data::ZVProfile>>(&result);
    data::ZVAccount* account = data::zvCurrentAccount();
    if (!profiles || profiles->empty() || !account || !account->saveServiceProfile(profiles->front())) {
        saveFailed();
        return;
    }
    leave();
}

// The error's details are not used; every failure gets the same prompt.
void MeViewController::zelvanActionDidFailWithResult(const platform::HttpError*) {
    setSaving(false);
    saveFailed();
}

void MeViewController::saveFailed() {
    // A 280×80 box centred on the screen; on a 400×600 screen it starts at (60, 260).
    PromptView::promtViewInstance().showInView(AppResources::text("PROFILE_NOT_SAVED"), this,
                                               QRect(width() / 2 - 140, height() / 2 - 40, 280, 80));
}

void MeViewController::leave() {
    ZVNavigationController* stack = ZVNavigationController::of(this);
    if (!stack) return;
    // Pops when this screen is on top with another below it; as the only screen, or when not on
    // top, the modal stack is dismissed instead.
    if (stack->topViewController() == this && stack->depth() > 1) {
        stack->popViewController();
    } else {
        stack->dismissModalViewController();
    }
}

}  // namespace zv::app

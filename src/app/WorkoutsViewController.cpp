/*
 * Shows today's steps, distance and calories from the fitness tracker, highlights one quantity in
 * the headline row with week and day gauges, and flips between that list and a history view.
 * Tracker observers write dataArray_, and reloadData writes it into the cells. The bottom row
 * starts three flows. Upload binds the product, sends the assembled records and then moves the
 * profile's upload date past them. Lock covers the window with a sheet that disables the window's
 * other children until unlock. Share opens sms or mailto URLs.
 */
#include "app/WorkoutsViewController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

#include "app/AppResources.h"
#include "app/MusicLibrary.h"
#include "app/QtMusicPlayer.h"
#include "app/PromptView.h"
#include "app/UrlSchemeHandler.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "motion/ZVBusinessFuction.h"
#include "motion/ZVFitnessTrackerManager.h"
#include "platform/Alerts.h"
#include "platform/DeviceIdentifier.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"

namespace zv::app {

namespace {

// The widest the list's column of rows may grow.
constexpr int kListMaxWidth = 600;
// Height of the music panel, which spans the full width at the top of this screen.
constexpr int kMusicPanelHeight = 198;

struct QuantityRow {
    const char* icon;
    const char* titleKey;
    const char* detailKey;
};
// The order here is the order of twoCells_, of dataArray_ and of the highlight type: 0 is steps, 1
// is distance and 2 is calories. Rows 1 to 3 of the list map to these.
constexpr QuantityRow kQuantityRows[] = {
    {"steps", "TEXT_WEEK_TARGET_STEP_TYPE", "TEXT_STEP_DETAIL"},
    {"distance", "TEXT_WEEK_TARGET_DISTANCE_TYPE", "TEXT_DISTANCE_DETAIL"},
    {"calorie", "TEXT_WEEK_TARGET_CALORE_TYPE", "TEXT_CALORIE_DETAIL"},
};
// Unit keys in the same index order as kQuantityRows.
constexpr const char* kUnitKeys[] = {"TEXT_WEEK_TARGET_STEP_UNIT", "TEXT_WEEK_TARGET_DISTANCE_SMALL_UNIT",
                                     "TEXT_WEEK_TARGET_CALORE_UNIT"};

// Alert texts are built from std::string, so resource texts are converted here.
std::string text(const char* key) { return AppResources::text(key).toStdString(); }

}  // namespace

// The cells are made without a parent and become children of the list when the column layout takes
// them.
WorkoutsViewController::WorkoutsViewController(QWidget* parent)
    : QWidget(parent),
      content_(new QStackedWidget(this)),
      tv_(new QScrollArea(content_)),
      oneCell_(new ActivityOneCell()),
      twoCells_{new ActivityTwoCell(), new ActivityTwoCell(), new ActivityTwoCell()},
      threeCell_(new ActivityThreeCell()),
      flipIndicatorButton_(new QToolButton(this)),
      musicBarButton_(new QToolButton(this)) {
    setObjectName("WorkoutsViewController");
    setWindowTitle(AppResources::text("NAV_TITLE_MYWORKOUT"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(228, 229, 232));
    setPalette(palette);

    // Must run before setHilightingType below, because that call reads dataArray_ to fill the
    // headline row.
    observeTracker();
    // The unlock notification closes the lock sheet.
    unlockObservation_ = platform::NotificationCenter::defaultCenter().addObserver(platform::kUnLockNotification,
                                                                                  [this] { didUnLockFinish(); });

    // The list: one column of rows, as wide as the window up to a reading width.
    auto* rows = new QWidget();
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(oneCell_);
    for (std::size_t k = 0; k < twoCells_.size(); ++k) {
        ActivityTwoCell* cell = twoCells_[k];
        cell->setContent(AppResources::icon(kQuantityRows[k].icon), AppResources::text(kQuantityRows[k].titleKey),
                         AppResources::text(kQuantityRows[k].detailKey));
        connect(cell, &ActivityTwoCell::clicked, this,
                [this, k] { tableViewDidSelectRowAtIndexPath(static_cast<int>(k) + 1); });
        column->addWidget(cell);
    }
    column->addWidget(threeCell_);
    column->addStretch(1);
    rows->setMaximumWidth(kListMaxWidth);
    auto* centred = new QWidget();
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(rows);
    tv_->setWidget(centred);
    // The content follows the viewport's width, and only vertical scrolling remains.
    tv_->setWidgetResizable(true);
    tv_->setFrameShape(QFrame::NoFrame);
    tv_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both layers are transparent, so the window's grey palette shows behind the rows.
    tv_->viewport()->setAutoFillBackground(false);
    centred->setAutoFillBackground(false);

    connect(threeCell_->uView(), &QToolButton::clicked, this, &WorkoutsViewController::actionUpload);
    connect(threeCell_->lView(), &QToolButton::clicked, this, &WorkoutsViewController::actionLock);
    connect(threeCell_->shareView(), &QToolButton::clicked, this, &WorkoutsViewController::actionShare);

    flipIndicatorButton_->hide();  // until a navigation bar shows it
    flipIndicatorButton_->setIcon(AppResources::icon("history"));
    flipIndicatorButton_->setIconSize(QSize(24, 24));
    flipIndicatorButton_->setAccessibleName(AppResources::text("NAV_FLIP_TO_HISTORY"));
    flipIndicatorButton_->setToolTip(flipIndicatorButton_->accessibleName());
    connect(flipIndicatorButton_, &QToolButton::clicked, this, &WorkoutsViewController::setupCurrentView);

    musicBarButton_->hide();  // until a navigation bar shows it
    musicBarButton_->setIcon(AppResources::icon("music"));
    musicBarButton_->setIconSize(QSize(24, 24));
    musicBarButton_->setAccessibleName(AppResources::text("MUSIC_BUTTON"));
    musicBarButton_->setToolTip(musicBarButton_->accessibleName());
    connect(musicBarButton_, &QToolButton::clicked, this, &WorkoutsViewController::musicPlayer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    // The list starts with steps highlighted.
    setHilightingType(0);
    // On this first call the stack is empty, so it only adds the list. Each later call flips
    // between the list and the history view.
    setupCurrentView();
}

WorkoutsViewController::~WorkoutsViewController() {
    // The shell ends the tracker manager with the tab set, and the widgets the sheet shut
    // out go with it; here only what this screen holds.
    cancelUpload();
    // The sheet is owned by the window, so it must be deleted explicitly when this screen goes.
    if (ac_) ac_->deleteLater();
}

void WorkoutsViewController::observeTracker() {
    motion::ZVFitnessTrackerManager& ftMgr = motion::ZVFitnessTrackerManager::shareInstance();
    // Seeds the three figures once. After that, only the observers below update them.
    dataArray_ = {ftMgr.pedoMeter().curDayStepCounts(), ftMgr.pedoMeter().curDayDist(),
                  ftMgr.calorieMeter().curDayCalorie()};
    // Distance changes with the steps and has no observer of its own.
    stepObservation_ = ftMgr.pedoMeter().observe("curDayStepCounts", [this, &ftMgr](std::string_view) {
        // Distance is re-read on every step change because it has no observer of its own.
        dataArray_[0] = ftMgr.pedoMeter().curDayStepCounts();
        dataArray_[1] = ftMgr.pedoMeter().curDayDist();
        reloadData();
    });
    calorieObservation_ = ftMgr.calorieMeter().observe("curDayCalorie", [this, &ftMgr](std::string_view) {
        dataArray_[2] = ftMgr.calorieMeter().curDayCalorie();
        reloadData();
    });
}

void WorkoutsViewController::showEvent(QShowEvent* event) {
    // Reloads on every show, so the figures are current even after the screen was away.
    reloadData();
    QWidget::showEvent(event);
}

void WorkoutsViewController::setupCurrentView() {
    // First call only: the list becomes the stack's first page.
    if (content_->count() == 0) {
        content_->addWidget(tv_);
        return;
    }
    if (!historyShown()) {
        // The history view is created on first use and kept in the stack for later flips.
        if (!historyView_) {
            historyView_ = new HistoryView(content_);
            historyView_->setAccount(data::zvCurrentAccount());
            content_->addWidget(historyView_);
        }
        content_->setCurrentWidget(historyView_);
        // The flip button always shows the page the next press leads to.
        flipIndicatorButton_->setIcon(AppResources::icon("activity"));
        flipIndicatorButton_->setAccessibleName(AppResources::text("NAV_FLIP_TO_WORKOUTS"));
        historyView_->reDisplayData();
        // The music panel is hidden when the history view comes forward.
        if (musicVC_) musicVC_->hide();
        setWindowTitle(AppResources::text("NAV_TITLE_HISTORY"));
    } else {
        content_->setCurrentWidget(tv_);
        flipIndicatorButton_->setIcon(AppResources::icon("history"));
        flipIndicatorButton_->setAccessibleName(AppResources::text("NAV_FLIP_TO_HISTORY"));
        setWindowTitle(AppResources::text("NAV_TITLE_MYWORKOUT"));
    }
    // The tooltip follows the accessible name set in either branch.
    flipIndicatorButton_->setToolTip(flipIndicatorButton_->accessibleName());
}

void WorkoutsViewController::reloadData() {
    resetRowOneCellValue();
    // Calories carry one decimal. A stored 1234 shows as "123.4" followed by the calorie unit.
    const QString values[] = {
        QString("%1 %2").arg(dataArray_[0]).arg(AppResources::text(kUnitKeys[0])),
        QString("%1 %2").arg(dataArray_[1] / 10).arg(AppResources::text(kUnitKeys[1])),
        QString("%1 %2").arg(dataArray_[2] / 10.0, 0, 'f', 1).arg(AppResources::text(kUnitKeys[2])),
    };
    for (std::size_t k = 0; k < twoCells_.size(); ++k) {
        // The check state is re-applied here because a cell's own press toggles it.
        twoCells_[k]->setChecked(static_cast<int>(k) == hilightingType_);
        twoCells_[k]->setValue(values[k]);
    }
}

void WorkoutsViewController::resetRowOneCellValue() {
    QString number;
    switch (hilightingType_) {
        case 0: number = QString::number(dataArray_[0]); break;
        case 1: number = QString::number(dataArray_[1] / 10); break;
        // Any type other than 0 and 1 shows calories, and the clamp below picks the unit the same
        // way. Type 5 shows calories with unit index 2.
        default: number = QString::number(dataArray_[2] / 10.0, 'f', 1); break;
    }
    const int unit = std::clamp(hilightingType_, 0, 2);
    oneCell_->setValue(number, "[" + AppResources::text(kUnitKeys[unit]) + "]");
    // Gauges only over a tracker that exists: asking for progress makes one otherwise.
    const data::ZVAccount* account = data::zvCurrentAccount();
    if (account && motion::ZVFitnessTrackerManager::fitnessTracker()) {
        // The week and day gauges both read the current account's profile.
        oneCell_->weekTargetView()->setProgress(motion::ZVBusinessFuction::checkweekTarget(account->profile()));
        oneCell_->dayTargetView()->setProgress(motion::ZVBusinessFuction::checkdayTarget(account->profile()));
    }
    // Repaints the headline row even when the gauges were left untouched.
    oneCell_->update();
}

void WorkoutsViewController::tableViewDidSelectRowAtIndexPath(int row) {
    if (musicVC_) musicVC_->hide();
    // Rows 1 to 3 choose a quantity. Any other row re-applies the current one, which restores the
    // cells' check states.
    if (row >= 1 && row <= 3) {
        setHilightingType(row - 1);
    } else {
        setHilightingType(hilightingType_);
    }
}

void WorkoutsViewController::setHilightingType(int type) {
    hilightingType_ = type;
    // A row's own press toggles it; the selection is always the highlighted quantity.
    for (std::size_t k = 0; k < twoCells_.size(); ++k) twoCells_[k]->setChecked(static_cast<int>(k) == type);
    resetRowOneCellValue();
}

// Acts as a toggle: a shown panel is hidden, and otherwise the panel is created if needed and
// shown.
void WorkoutsViewController::musicPlayer() {
    if (musicVC_ && musicVC_->tag() == ZVMusicViewController::kShown) {
        musicVC_->hide();
        return;
    }
    if (!musicVC_) {
        // The scan cache goes under the caches directory, falls back to documents, and lastly
        // falls back to the working directory.
        const std::string caches =
            platform::Paths::cachesDirectory().value_or(platform::Paths::documentsDirectory().value_or("."));
        musicVC_ = std::make_unique<ZVMusicViewController>(std::make_unique<QtMusicPlayer>(),
                                                           MusicLibrary::defaultFolder(),
                                                           QString::fromStdString(caches) + "/zelvan-music-scan");
        // The player is published on the session bus once, when it is created.
        musicVC_->publishOn(QDBusConnection::sessionBus());
    }
    // The panel spans this screen's full width at its top edge, kMusicPanelHeight tall.
    musicVC_->showPlayerWithFrame(QRect(0, 0, width(), kMusicPanelHeight), this);
}

// Upload.

void WorkoutsViewController::actionUpload() {
    // One payload at a time: a second press would send the same records again.
    if (uploading_) return;
    data::ZVDataModel* store = data::zvDataModelShareInstance();
    const data::ZVAccount* account = data::zvCurrentAccount();
    // Saves the tracker's pending records first, so the newest ones are in the store before the
    // range is read.
    if (auto* ftMgr = motion::ZVFitnessTrackerManager::fitnessTracker()) ftMgr->saveActivityRecordData();
    uploadData_.clear();
    // Clears anything left from an earlier attempt, so an empty range leaves no mark.
    uploadMark_.reset();
    if (store && account) {
        // The range runs from the last recorded upload date to now.
        const platform::Date from = account->profile().sport_upload_date;
        const platform::Date to = platform::RunLoop::currentTime();
        const auto records = motion::ZVBusinessFuction::recordsInRange(*store, from, to);
        if (auto payload = motion::ZVBusinessFuction::assembleUploadData(*store, from, to)) {
            uploadData_ = std::move(*payload);
            // The mark lies just past the last record sent, so the next upload starts after it.
            uploadMark_ = records.back().caseDate + platform::Duration(1);
        }
    }
    if (!uploadMark_) {
        // With no payload, no request is made and the user is told there is nothing to upload.
        platform::AlertPresenter::current().showAlert({"", text("无数据需上传"), {text("确定")}});
        return;
    }
    uploading_ = true;
    // The upload button stays disabled until endUpload.
    threeCell_->uView()->setEnabled(false);
    if (!profileManager_) {
        profileManager_ = std::make_unique<webclient::ZVProfileManager>();
        // The manager is created once, and its answers come back to this screen's delegate
        // methods.
        profileManager_->setDelegate(this);
    }
    // Binding comes first. Its answer arrives in zelvanActionDidFinishWithResult, which then
    // starts the data upload.
    profileManager_->bindProduct();
    // A prompt covers part of the screen while both requests run.
    addPromtView();
}

void WorkoutsViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult&) {
    // A refused binding is no binding.
    if (profileManager_->adapter().requestStatus() != 1) {
        showFailUploadAlert();
        return;
    }
    // The second step of the upload: the records themselves.
    uploadData();
}

void WorkoutsViewController::zelvanActionDidFailWithResult(const platform::HttpError*) { showFailUploadAlert(); }

void WorkoutsViewController::uploadData() {
    if (!adapter_) {
        // Created once, and its answers arrive in zvAPIRequestDidFinish or
        // zvAPIRequestrequestWithError.
        adapter_ = std::make_unique<webclient::ZVAPIAdapter>();
        adapter_->setApiRequestDelegate(this);
    }
    const webclient::ParameterDictionary parameters{
        {"returntype", "xml"}, {"productid", "21-" + platform::DeviceIdentifier::uniqueIdentifier()}};
    // The payload bytes are sent unchanged, as a string body.
    adapter_->uploadData(parameters, std::string(uploadData_.begin(), uploadData_.end()));
}

void WorkoutsViewController::zvAPIRequestDidFinish(const std::string&) {
    // As with the binding, only status 1 counts as success.
    if (adapter_->requestStatus() != 1) {
        showFailUploadAlert();
        return;
    }
    uploadDidSucceed();
}

void WorkoutsViewController::zvAPIRequestrequestWithError(const platform::HttpError&) { showFailUploadAlert(); }

void WorkoutsViewController::uploadDidSucceed() {
    if (auto* ftMgr = motion::ZVFitnessTrackerManager::fitnessTracker()) {
        // The tracker is stopped and restarted, and its records are saved again after a successful
        // upload.
        ftMgr->disableTracker();
        ftMgr->enableTracker();
        ftMgr->saveActivityRecordData();
    }
    // Records stored while the upload ran lie past the mark and go with the next one; the
    // profile is stored at once, as a quit need not pass through the background.
    if (data::ZVAccount* account = data::zvCurrentAccount(); account && uploadMark_) {
        data::ZVProfile profile = account->profile();
        // The date only moves forward, never back to an earlier mark.
        profile.sport_upload_date = std::max(profile.sport_upload_date, *uploadMark_);
        account->saveProfile(profile);
    }
    // The upload state is reset before the success alert is shown.
    endUpload();
    platform::AlertPresenter::current().showAlert({text("上传运动数据"), text("成功"), {text("确定")}});
}

void WorkoutsViewController::showFailUploadAlert() {
    // Every failure, whether refused or at the transport, ends the upload and shows the same
    // alert.
    endUpload();
    platform::AlertPresenter::current().showAlert({text("上传运动数据"), text("失败"), {text("确定")}});
}

void WorkoutsViewController::endUpload() {
    // Shared by success, failure and cancel. It clears the flag, the payload and the mark,
    // re-enables the button and removes the prompt.
    uploading_ = false;
    uploadData_.clear();
    uploadMark_.reset();
    threeCell_->uView()->setEnabled(true);
    removePromtView();
}

void WorkoutsViewController::cancelUpload() {
    // Both requests are cancelled, because either one may be running.
    if (profileManager_) profileManager_->cancelRequest();
    if (adapter_) adapter_->cancelRequest();
    // The state is reset only if an upload was actually running.
    if (uploading_) endUpload();
}

void WorkoutsViewController::addPromtView() {
    // Any earlier prompt is removed first, so at most one exists.
    removePromtView();
    promtView_ = new ZVLoginPromtView(this);
    promtView_->setPromtLabelText(AppResources::text("promt_upload_message"));
    // The prompt sits 80 pixels in from each side, but is never narrower than 150. A 400-wide
    // screen gives 240, and a 250-wide screen gives 150.
    promtView_->setGeometry(80, 70, std::max(150, width() - 160), 150);
    promtView_->show();
    promtView_->raise();
}

void WorkoutsViewController::removePromtView() {
    if (!promtView_) return;
    promtView_->hide();
    // Deletion is deferred and the pointer is cleared at once, so a second call does nothing.
    promtView_->deleteLater();
    promtView_ = nullptr;
}

// Lock.

void WorkoutsViewController::actionLock() {
    // Only one lock sheet can be up at a time.
    if (ac_) return;
    QWidget* over = window();
    auto* sheet = new QWidget(over);  // owned by the window, closed by closeLockSheet
    sheet->setObjectName("LockSheet");
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet("#LockSheet { background: rgba(0, 0, 0, 110); }"
                         "#LockPanel { background: rgba(0, 0, 0, 200); }"
                         "QPushButton { color: white; font-size: 17px; font-weight: bold; min-height: 40px;"
                         " border: 1px solid #111; border-radius: 8px;"
                         " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5b5b60, stop:1 #2a2a2e); }");
    auto* panel = new QWidget(sheet);
    panel->setObjectName("LockPanel");
    panel->setAttribute(Qt::WA_StyledBackground);
    // The lock view gets focus when the sheet opens.
    auto* lockView = new LockView(panel);
    auto* button = new QPushButton(AppResources::text("LOCK_SCREEN_TEXT"), panel);
    // The sheet's own button closes it too, without an unlock notification.
    connect(button, &QPushButton::clicked, this, &WorkoutsViewController::closeLockSheet);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 12);
    panelLayout->addWidget(lockView);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(20, 0, 20, 0);
    buttonRow->addWidget(button);
    panelLayout->addLayout(buttonRow);
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addStretch(1);
    sheetLayout->addWidget(panel);

    // Nothing else in the window takes a click or a shortcut while the sheet is up.
    for (QWidget* child : over->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The sheet itself, separate windows and children that were already disabled are all
        // skipped, so closing the sheet enables only what it disabled.
        if (child == sheet || child->isWindow() || !child->isEnabled()) continue;
        child->setEnabled(false);
        // The children are held as QPointer, so any deleted while the sheet is up are skipped on
        // close.
        lockedOut_.emplace_back(child);
    }
    ac_ = sheet;
    // The window's resize events reach eventFilter, which keeps the sheet covering it.
    over->installEventFilter(this);
    sheet->setGeometry(over->rect());
    sheet->show();
    sheet->raise();
    lockView->setFocus();
}

// Unlocking closes the sheet the same way its own button does.
void WorkoutsViewController::didUnLockFinish() { closeLockSheet(); }

void WorkoutsViewController::closeLockSheet() {
    // Closing with no sheet up does nothing, so the button and the notification may both arrive.
    if (!ac_) return;
    // Detaches from the window before the sheet goes, so later resizes no longer come here.
    ac_->parentWidget()->removeEventFilter(this);
    ac_->hide();  // the lock view stops its pending unlock
    ac_->deleteLater();
    ac_ = nullptr;
    for (const QPointer<QWidget>& widget : lockedOut_) {
        // Re-enables only the recorded children that still exist.
        if (widget) widget->setEnabled(true);
    }
    lockedOut_.clear();
}

bool WorkoutsViewController::eventFilter(QObject* watched, QEvent* event) {
    if (ac_ && watched == ac_->parentWidget() && event->type() == QEvent::Resize) {
        // The sheet follows the window's size, and every event still goes on to the base filter.
        ac_->setGeometry(ac_->parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

// Share.

void WorkoutsViewController::actionShare() {
    auto* sheet = new QMenu(this);
    // The menu deletes itself when it closes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    for (const char* key : {"SHARE_MESSAGE", "SHARE_FEEDBACK", "SHARE_EMAIL"}) sheet->addAction(AppResources::text(key));
    sheet->addSeparator();
    // The cancel entry reaches actionSheet too, matches none of the share texts and so does
    // nothing.
    sheet->addAction(AppResources::text("CANCEL"));
    connect(sheet, &QMenu::triggered, this, [this](QAction* action) { actionSheet(action->text()); });
    QToolButton* share = threeCell_->shareView();
    // The menu opens with its bottom edge at the share button's top-left corner, so it appears
    // above the button.
    sheet->popup(share->mapToGlobal(QPoint(0, 0)) - QPoint(0, sheet->sizeHint().height()));
}

void WorkoutsViewController::actionSheet(const QString& buttonTitle) {
    // Choices are told apart by the menu action's text.
    if (buttonTitle == AppResources::text("SHARE_MESSAGE")) {
        // Without a program registered for sms, an alert is shown and no URL is opened.
        if (!UrlSchemeHandler::hasHandler("sms")) {
            showPlainAlert("SHARE_MESSAGE_CAN_NOT_SEND");
            return;
        }
        QUrl message("sms:");
        QUrlQuery query;
        query.addQueryItem("body", AppResources::text("SHARE_BODY"));
        message.setQuery(query);
        // A URL that opened counts as sent (1), and one that did not counts as failed (2).
        messageComposeViewController(QDesktopServices::openUrl(message) ? 1 : 2);
        return;
    }
    const bool feedback = buttonTitle == AppResources::text("SHARE_FEEDBACK");
    // Any text other than feedback or email, such as cancel, ends here.
    if (!feedback && buttonTitle != AppResources::text("SHARE_EMAIL")) return;
    if (!UrlSchemeHandler::hasHandler("mailto")) {
        showPlainAlert("SHARE_MAIL_CAN_NOT_SEND");
        return;
    }
    // Feedback goes to kFeedbackAddress. A plain email leaves the recipient for the user to fill
    // in.
    QUrl mail(feedback ? QString("mailto:") + kFeedbackAddress : QString("mailto:"));
    QUrlQuery query;
    query.addQueryItem("subject", AppResources::text("SHARE_EMAIL_TITLE"));
    if (!feedback) {
        // A mailto address carries no attachment: the picture waits where the body says.
        QString body = AppResources::text("SHARE_BODY");
        const QString picture = saveSummaryPicture();
        // The saved picture's path is appended to the body only when saving it succeeded.
        if (!picture.isEmpty()) body += "\n\n" + AppResources::format("SHARE_PICTURE_SAVED", picture);
        query.addQueryItem("body", body);
    }
    mail.setQuery(query);
    // The mail program may still fail to open after the check, and this gives the same alert.
    if (!QDesktopServices::openUrl(mail)) showPlainAlert("SHARE_MAIL_CAN_NOT_SEND");
}

void WorkoutsViewController::messageComposeViewController(int result) {
    // 1 means sent, 0 cancelled and 2 failed. Any other result shows an empty prompt.
    const char* key = result == 1   ? "SEND_MESSGAE_RESULT_SEND"
                      : result == 0 ? "SEND_MESSGAE_RESULT_CANCEL"
                      : result == 2 ? "SEND_MESSGAE_RESULT_FAIL"
                                    : nullptr;
    // The prompt is 30 pixels tall, 50 pixels in from each side and 150 pixels above the bottom.
    PromptView::promtViewInstance().showInView(key ? AppResources::text(key) : QString(), this,
                                               QRect(50, height() - 150, width() - 100, 30));
}

void WorkoutsViewController::showPlainAlert(const char* key) {
    platform::AlertPresenter::current().showAlert({"", text(key), {text("OK")}});
}

QString WorkoutsViewController::saveSummaryPicture() {
    const auto directory = platform::Paths::documentsDirectory();
    // Without a documents directory no picture is made, and the body gets no path.
    if (!directory) return {};
    const QString path = QString::fromStdString(*directory) + "/" + kSummaryPictureName;
    QWidget* rows = oneCell_->parentWidget();
    // Captures the column from its top down to the top of threeCell_, so the action row is left
    // out.
    const QRect figures(0, 0, rows->width(), threeCell_->y());
    // Returns the path only when the PNG was written, and an empty string otherwise.
    return rows->grab(figures).save(path, "PNG") ? path : QString();
}

}  // namespace zv::app

#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/ActivityOneCell.h"
#include "app/ActivityThreeCell.h"
#include "app/ActivityTwoCell.h"
#include "app/HistoryView.h"
#include "app/LockView.h"
#include "app/ZVMusicViewController.h"
#include "app/ZVLoginPromtView.h"
#include "platform/Date.h"
#include "platform/Subscription.h"
#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZVProfileManager.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::app {

// Tab 1: today's steps, distance and calories as the tracker counts them, the day and week
// target gauges, and upload, lock and share; the bar's right button flips to the history
// charts and back. The counters are read by observation; nothing is computed here.
class WorkoutsViewController final : public QWidget,
                                     private webclient::ZelvanDelegate,
                                     private webclient::ZVAPIRequestDelegate {
    Q_OBJECT
public:
    // Where feedback mail goes.
    static constexpr const char* kFeedbackAddress = "feedback@zelvan-fitness.org";
    // The picture of the day's figures that e-mail sharing saves, in the data directory.
    static constexpr const char* kSummaryPictureName = "zelvan-workout.png";
    static constexpr int kRowCount = 5;

    explicit WorkoutsViewController(QWidget* parent = nullptr);
    ~WorkoutsViewController() override;

    // The right bar item, for the navigation stack.
    QToolButton* flipIndicatorButton() const { return flipIndicatorButton_; }
    // The left bar item: shows the music panel, or hides it while it shows.
    QToolButton* musicBarButton() const { return musicBarButton_; }
    void musicPlayer();
    // Made on the first press of the music button.
    ZVMusicViewController* musicVC() const { return musicVC_.get(); }

    // The list first, then each call turns the screen over to the history and back.
    void setupCurrentView();
    bool historyShown() const { return historyView_ && content_->currentWidget() == historyView_; }
    HistoryView* historyView() const { return historyView_; }

    // Reads every row's value again.
    void reloadData();
    void resetRowOneCellValue();
    // Rows 1 to 3 choose the quantity the top row shows; the others change nothing.
    void tableViewDidSelectRowAtIndexPath(int row);
    int hilightingType() const { return hilightingType_; }
    void setHilightingType(int type);
    // [0] steps, [1] distance in decimetres, [2] calories in 0.1 kcal.
    const std::array<std::int32_t, 3>& dataArray() const { return dataArray_; }

    void actionUpload();
    // Drops an upload in flight; it never reports.
    void cancelUpload();
    bool isUploading() const { return uploading_; }
    ZVLoginPromtView* promtView() const { return promtView_; }

    void actionLock();
    void didUnLockFinish();
    // The lock sheet while the screen is locked.
    QWidget* ac() const { return ac_; }

    void actionShare();
    // Runs the share way whose button title was pressed; the cancel entry does nothing.
    void actionSheet(const QString& buttonTitle);
    // 0 cancelled, 1 sent, 2 failed.
    void messageComposeViewController(int result);

    ActivityOneCell* oneCell() const { return oneCell_; }
    ActivityTwoCell* twoCell(int k) const { return twoCells_.at(static_cast<std::size_t>(k)); }
    ActivityThreeCell* threeCell() const { return threeCell_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeTracker();
    void uploadData();
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;
    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;
    void uploadDidSucceed();
    void showFailUploadAlert();
    void endUpload();
    void addPromtView();
    void removePromtView();
    void closeLockSheet();
    void showPlainAlert(const char* key);
    QString saveSummaryPicture();

    QStackedWidget* content_;
    QScrollArea* tv_;
    ActivityOneCell* oneCell_;
    std::array<ActivityTwoCell*, 3> twoCells_;
    ActivityThreeCell* threeCell_;
    HistoryView* historyView_ = nullptr;
    QToolButton* flipIndicatorButton_;
    QToolButton* musicBarButton_;
    QPointer<QWidget> ac_;
    std::vector<QPointer<QWidget>> lockedOut_;
    ZVLoginPromtView* promtView_ = nullptr;

    std::array<std::int32_t, 3> dataArray_{};
    int hilightingType_ = 0;

    std::unique_ptr<webclient::ZVProfileManager> profileManager_;
    std::unique_ptr<webclient::ZVAPIAdapter> adapter_;
    std::vector<std::uint8_t> uploadData_;
    // Just past the newest record in the payload: where the next upload starts once this
    // one is confirmed.
    std::optional<platform::Date> uploadMark_;
    bool uploading_ = false;

    std::unique_ptr<ZVMusicViewController> musicVC_;

    platform::Subscription stepObservation_;
    platform::Subscription calorieObservation_;
    platform::Subscription unlockObservation_;
};

}  // namespace zv::app

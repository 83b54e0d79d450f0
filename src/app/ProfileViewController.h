#pragma once

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <optional>
#include <string>

#include "app/ProfileButton.h"
#include "app/UserBannerView.h"
#include "data/ZVProfile.h"
#include "webclient/ZVImageDownloader.h"
#include "webclient/ZVProfileManager.h"

namespace zv::app {

// One member's profile: photo and name, the counters of followings, followers and statuses,
// the details with the weekly goal and its completion. The own profile (the Me tab) edits;
// another member's follows or unfollows, mentions and writes a private message.
//
// For another member the follow relation is asked after every profile answer, whatever
// becomes of the photo, and the photo is tried at most once per load. A follow or unfollow
// changes the button only when the service confirms it.
class ProfileViewController final : public QWidget,
                                    private webclient::ZelvanDelegate,
                                    private webclient::ZVImageDownloaderDelegate {
    Q_OBJECT
public:
    static constexpr int kDetailRows = 7;

    ProfileViewController(QString username, bool isMainProfile, const QPixmap& iconImage = {});
    ~ProfileViewController() override;

    const QString& username() const { return username_; }
    bool isMainProfile() const { return isMainProfile_; }
    bool isSelf() const { return isSelf_; }
    const data::ZVProfile& profileOther() const { return profileOther_; }
    const QPixmap& iconImage() const { return iconImage_; }
    // The relation shown: 0 none, 1 following, 2 followed by, 3 mutual; nothing before the
    // first answer, and for the own profile.
    std::optional<int> relation() const { return relation_; }
    bool isLoading() const { return loading_; }

    UserBannerView* bannerView() const { return banner_; }
    QPushButton* followButton() const { return followButton_; }
    QLabel* relationLabel() const { return relationLabel_; }
    ProfileButton* followingsButton() const { return counters_[0]; }
    ProfileButton* followersButton() const { return counters_[1]; }
    ProfileButton* messagesButton() const { return counters_[2]; }
    QString detailText(int row) const { return detailValues_[static_cast<std::size_t>(row)]->text(); }
    QProgressBar* progressView() const { return progressView_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    QToolButton* mentionButton() const { return mentionButton_; }
    QToolButton* privateMessageButton() const { return privateMessageButton_; }

    void refreshAction();
    void addFollowAction();
    void mentionAction();
    void privateMessageAction();
    void openFollowings();
    void openFollowers();
    void openMessages();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;
    void downloadImageFinished(webclient::ZVImageDownloader& downloader) override;

    void profileArrived(const data::ZVProfile& profile, bool own);
    void relationArrived(const webclient::ParsedList& items);
    void followChangeArrived(bool follow);
    void rememberFollow(int relation);
    void requestPicture();
    void reloadData();
    void updateRelationShipState();
    void setLoading(bool loading);
    void setFollowInFlight(bool inFlight);
    void showPrompt(const QString& text);
    // Pushed on this stack, or, on the Me tab, presented in a stack of its own.
    void openScreen(QWidget* screen);
    QWidget* buildToolbar();

    QString username_;
    bool isMainProfile_;
    bool isSelf_ = false;
    data::ZVProfile profileOther_;
    QPixmap iconImage_;
    std::string iconUrl_;       // the address the photo shown came from; empty for a handed photo
    std::string triedIconUrl_;  // the address tried in this load
    std::optional<int> relation_;
    bool loading_ = false;
    bool followInFlight_ = false;
    bool barItemsSet_ = false;

    webclient::ZVProfileManager profileManager_;
    webclient::ZVImageDownloader iconDownloader_;
    UserBannerView* banner_;
    QLabel* relationLabel_;
    QPushButton* followButton_;
    std::array<ProfileButton*, 3> counters_;
    std::array<QLabel*, kDetailRows> detailValues_{};
    QProgressBar* progressView_;
    QLabel* indicatorView_;
    QToolButton* refreshButton_;
    QToolButton* mentionButton_ = nullptr;
    QToolButton* privateMessageButton_ = nullptr;
    QToolButton* homeButton_ = nullptr;
};

}  // namespace zv::app

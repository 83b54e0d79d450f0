#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "app/MessageBrowser.h"
#include "app/MessageHtml.h"
#include "data/ZVMessage.h"
#include "webclient/ZVImageListDownloaderManager.h"
#include "webclient/ZVMessageManager.h"
#include "webclient/ZVPeopleManager.h"

namespace zv::app {

// One status in full: its author (a tap opens the profile), the sanitised text with its
// pictures, and a toolbar to fetch it again (also F5), open its comments, comment on it
// and, for one's own status, delete it after asking. An @name in the text opens that
// member's profile, found by a nickname search.
//
// The status request and the picture downloads go through separate adapters, so neither
// abandons the other; pictures are asked for only with an address.
class DetailMessageViewController final : public QWidget,
                                          private webclient::ZelvanDelegate,
                                          private webclient::ZVImageListDownloaderManagerDelegate {
    Q_OBJECT
public:
    DetailMessageViewController(const data::ZVMessage& message, const QPixmap& authorPhoto);
    explicit DetailMessageViewController(const QString& entryId);
    ~DetailMessageViewController() override;

    const data::ZVMessage& singleMessage() const { return singleMessage_; }
    const QString& entryId() const { return entry_id_; }
    MessageBrowser* messageWebView() const { return messageWebView_; }
    QPushButton* bannerView() const { return bannerView_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    QToolButton* watchItem() const { return watchItem_; }
    QToolButton* commentButton() const { return commentButton_; }
    QToolButton* deleteButton() const { return deleteButton_; }
    const QPixmap& iconImage() const { return iconImage_; }
    bool isLoading() const { return loading_; }

    void refresh();
    void openAuthor();
    void openComments();
    void writeComment();
    // Asks first; deletes on confirmation.
    void askToDelete();
    void openMention(const QString& nickname);

    // The page for a status: time, source line, sanitised text (its @names made links)
    // and picture, each service text escaped.
    static QString pageHtml(const data::ZVMessage& message, const MessageHtml& sanitizer);

signals:
    // The service confirmed the deletion; the screen then leaves its stack. For the list
    // the status was opened from, so it can drop the row.
    void messageDeleted(const QString& entryId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Which of the screen's requests an answer belongs to.
    class PeopleRelay final : public webclient::ZelvanDelegate {
    public:
        std::function<void(const webclient::ZelvanResult&)> finished;
        std::function<void()> failed;
        void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override { finished(result); }
        void zelvanActionDidFailWithResult(const platform::HttpError*) override { failed(); }
    };

    DetailMessageViewController();
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;
    void downloadFinishWithItem(webclient::ZVImageDownloader& item) override;

    void render();
    void loadPhoto();
    void loadPicture(const QUrl& url);
    void peopleFound(const webclient::ZelvanResult& result);
    void setLoading(bool loading);
    void prompt(const QString& text);
    bool isOwnStatus() const;

    data::ZVMessage singleMessage_;
    QString entry_id_;
    QPixmap iconImage_;
    QString pendingMention_;
    MessageHtml sanitizer_;
    webclient::ZVMessageManager messageManager_;
    webclient::ZVPeopleManager peopleManager_;
    PeopleRelay peopleRelay_;
    webclient::ZVImageListDownloaderManager imageDownloadManager_;
    std::vector<std::string> pictureAddresses_;
    QPushButton* bannerView_;
    MessageBrowser* messageWebView_;
    QWidget* bottomToolBar_;
    QToolButton* refreshButton_;
    QToolButton* watchItem_;
    QToolButton* commentButton_;
    QToolButton* deleteButton_;
    bool loading_ = false;
};

}  // namespace zv::app

#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <string>

#include "app/TextCountBtn.h"
#include "webclient/ZVMessageManager.h"

namespace zv::app {

// The composer of a comment (sendType 0, `userId` the status), a status (1; `userId` the
// mentioned member, if any) or a private message (2, `userId` the recipient's user name).
//
// Each composed message carries one session stamp, kept over failed and cancelled attempts
// of the same text, so a retry after a lost answer is stored once. After a send the service
// confirmed, the composer emits messageSent, tells `delegate` (when set; it must outlive the
// composer) with the service's answer, and closes.
class TextInputViewController final : public QWidget, private webclient::ZelvanDelegate {
    Q_OBJECT
public:
    static constexpr int kLimit = 140;

    TextInputViewController(int sendType, QString userId, QString messageAhead = {},
                            webclient::ZelvanDelegate* delegate = nullptr);
    ~TextInputViewController() override;

    int sendType() const { return sendType_; }
    const QString& userId() const { return userId_; }
    QPlainTextEdit* messageTextView() const { return messageTextView_; }
    TextCountBtn* textBtn() const { return textBtn_; }
    QPushButton* sendButton() const { return sendButton_; }
    // The sending sheet: shown while a send is on its way.
    bool isSending() const { return !actionSheet_->isHidden(); }
    QString progressText() const { return progressLabel_->text(); }
    QPushButton* cancelButton() const { return cancelButton_; }
    const std::string& sessionStamp() const { return sessionStamp_; }
    webclient::ZVMessageManager& msgMgr() { return msgMgr_; }

    void send();
    void cancelSend();

signals:
    void messageSent(int sendType);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) override;
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override;

    void closeSheet();
    void updateSendButton();
    void close();

    int sendType_;
    QString userId_;
    webclient::ZelvanDelegate* delegate_;
    bool atSomeone_;
    webclient::ZVMessageManager msgMgr_;
    QPlainTextEdit* messageTextView_;
    TextCountBtn* textBtn_;
    QPushButton* sendButton_;
    QWidget* actionSheet_;
    QLabel* progressLabel_;
    QLabel* spinner_;
    QPushButton* cancelButton_;
    QTimer spinnerTimer_;
    int spinnerStep_ = 0;
    std::string sessionStamp_;
    QString stampedText_;
};

}  // namespace zv::app

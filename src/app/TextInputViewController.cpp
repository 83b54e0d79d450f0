/*
 * Composes and sends a comment, a status or a private message, chosen by sendType 0, 1 or any
 * other value. The send button and Ctrl+Enter both lead to send, which stamps the text, covers the
 * composer with a sending sheet and hands the text to the message manager. The manager answers
 * through the two delegate methods, and both of them close the sheet. Whether the sheet is visible
 * is the shared state: isSending reads it, and updateSendButton disables sending while it is up. A
 * confirmed send clears the stamp, emits messageSent, passes the answer on and leaves the
 * navigation stack.
 */
#include "app/TextInputViewController.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QKeyEvent>
#include <QUuid>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/PromptView.h"
#include "app/Spinner.h"
#include "app/ZVNavigationController.h"
#include "platform/Log.h"

namespace zv::app {

namespace {

// Type 1 with prefilled text is a mention, so it gets its own title. Every sendType other than 0
// and 1 gets the private-message title.
QString titleFor(int sendType, const QString& messageAhead) {
    switch (sendType) {
        case 0:
            return AppResources::text("发评论");
        case 1:
            return AppResources::text(messageAhead.isEmpty() ? "发消息" : "@TA说");
        default:
            return AppResources::text("发私信");
    }
}

// The mention flag comes from atSomeone_, which is fixed at construction from whether messageAhead
// was empty. Deleting the prefilled text does not change this wording.
QString progressFor(int sendType, bool mention) {
    switch (sendType) {
        case 0:
            return AppResources::text("正在发送评论..");
        case 1:
            return AppResources::text(mention ? "正在@TA发送消息.." : "正在发送消息..");
        default:
            return AppResources::text("正在发送私信..");
    }
}

}  // namespace

// Members are built in their declaration order. That order puts messageTextView_ before textBtn_,
// which counts the text view's text against kLimit, and puts actionSheet_ before the three widgets
// parented to it.
TextInputViewController::TextInputViewController(int sendType, QString userId, QString messageAhead,
                                                 webclient::ZelvanDelegate* delegate)
    : sendType_(sendType),
      userId_(std::move(userId)),
      delegate_(delegate),
      atSomeone_(!messageAhead.isEmpty()),
      messageTextView_(new QPlainTextEdit(this)),
      textBtn_(new TextCountBtn(messageTextView_, kLimit, this)),
      sendButton_(new QPushButton(AppResources::text("SEND_BUTTON"), this)),
      actionSheet_(new QWidget(this)),
      progressLabel_(new QLabel(actionSheet_)),
      spinner_(new QLabel(actionSheet_)),
      cancelButton_(new QPushButton(AppResources::text("CANCEL"), actionSheet_)) {
    setObjectName("TextInputViewController");
    setWindowTitle(titleFor(sendType_, messageAhead));
    // The manager's answers come back to this object's private delegate methods.
    msgMgr_.setDelegate(this);

    messageTextView_->setObjectName("messageTextView");
    messageTextView_->setStyleSheet("QPlainTextEdit { font-family: Helvetica; font-size: 19px; border: none; "
                                    "padding: 8px; background: white; color: black; }");
    messageTextView_->setAccessibleName(windowTitle());
    // Tab leaves the text view instead of inserting a tab character, so the keyboard can reach the
    // send button.
    messageTextView_->setTabChangesFocus(true);
    messageTextView_->setPlainText(messageAhead);
    // The cursor goes after any prefilled text, so typing continues behind a mention rather than
    // in front of it.
    messageTextView_->moveCursor(QTextCursor::End);

    sendButton_->setObjectName("sendButton");
    sendButton_->setDefault(true);
    sendButton_->setToolTip("Ctrl+Enter");
    sendButton_->setStyleSheet("QPushButton { font-size: 15px; padding: 6px 18px; }");
    connect(sendButton_, &QPushButton::clicked, this, &TextInputViewController::send);
    connect(messageTextView_, &QPlainTextEdit::textChanged, this, &TextInputViewController::updateSendButton);
    // The filter sees key presses before the text view does, which is what lets Ctrl+Enter send
    // instead of inserting a line break.
    messageTextView_->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addWidget(textBtn_);
    bar->addStretch(1);
    bar->addWidget(sendButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(messageTextView_, 1);
    layout->addLayout(bar);

    // The sending sheet covers the composer, so nothing is edited while a send is on its way.
    actionSheet_->setObjectName("actionSheet");
    // Without this attribute a plain QWidget does not paint its stylesheet background, and the
    // sheet would not dim the composer.
    actionSheet_->setAttribute(Qt::WA_StyledBackground);
    actionSheet_->setStyleSheet("#actionSheet { background: rgba(0, 0, 0, 110); } "
                                "QLabel { color: white; font-size: 16px; } "
                                "QPushButton { font-size: 15px; padding: 8px 24px; }");
    progressLabel_->setTextFormat(Qt::PlainText);
    progressLabel_->setAlignment(Qt::AlignCenter);
    spinner_->setAlignment(Qt::AlignCenter);
    spinner_->setFixedHeight(48);
    cancelButton_->setObjectName("cancelButton");
    connect(cancelButton_, &QPushButton::clicked, this, &TextInputViewController::cancelSend);
    auto* sheetLayout = new QVBoxLayout(actionSheet_);
    sheetLayout->addStretch(1);
    sheetLayout->addWidget(spinner_);
    sheetLayout->addWidget(progressLabel_);
    sheetLayout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    sheetLayout->addStretch(1);
    actionSheet_->hide();
    spinnerTimer_.setInterval(Spinner::kStepMs);
    // Each tick advances one spoke, wrapping at kSpokes, and redraws into a pixmap that is 40
    // logical pixels square, scaled by the device pixel ratio. At ratio 2 the pixmap is 80 by 80
    // device pixels, so the drawing stays sharp.
    connect(&spinnerTimer_, &QTimer::timeout, this, [this] {
        spinnerStep_ = (spinnerStep_ + 1) % Spinner::kSpokes;
        QPixmap picture(qRound(40 * devicePixelRatio()), qRound(40 * devicePixelRatio()));
        picture.setDevicePixelRatio(devicePixelRatio());
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        Spinner::draw(painter, QPointF(20, 20), 16, spinnerStep_, Qt::white);
        spinner_->setPixmap(picture);
    });

    // Sets the first enabled state from the prefilled text, so the button starts disabled when
    // messageAhead is empty.
    updateSendButton();
    // Focusing the composer puts the cursor straight into the text view.
    setFocusProxy(messageTextView_);
}

TextInputViewController::~TextInputViewController() {
    // The delegate is detached before the request is cancelled, so the manager keeps no pointer to
    // a composer that is going away.
    msgMgr_.setDelegate(nullptr);
    msgMgr_.cancelRequest();
}

void TextInputViewController::updateSendButton() {
    // Sending needs some text and no send already on its way. This runs on every text change and
    // whenever the sheet opens or closes.
    sendButton_->setEnabled(!messageTextView_->toPlainText().isEmpty() && actionSheet_->isHidden());
}

void TextInputViewController::send() {
    const QString text = messageTextView_->toPlainText();
    // Empty text is never sent. A second Ctrl+Enter during a send is ignored because the sheet is
    // already up.
    if (text.isEmpty() || isSending()) return;
    // A new text is a new message; the same text again is a retry of the one before.
    if (sessionStamp_.empty() || text != stampedText_) {
        // For example, sending "hi" fails, and sending "hi" again reuses its stamp. Editing the
        // text to "hi!" first makes a fresh stamp. After a confirmed send the stamp is cleared, so
        // the same text sent later counts as a new message.
        sessionStamp_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        stampedText_ = text;
    }
    progressLabel_->setText(progressFor(sendType_, atSomeone_));
    // The sheet takes the composer's full rect now, and resizeEvent keeps it there afterwards.
    actionSheet_->setGeometry(rect());
    actionSheet_->show();
    actionSheet_->raise();
    // Focus moves to cancel and leaves the text view, so the event filter's Ctrl+Enter path cannot
    // be reached while the sheet is up.
    cancelButton_->setFocus();
    spinnerTimer_.start();
    updateSendButton();
    const std::string body = text.toStdString();
    const std::string target = userId_.toStdString();
    // For a comment the target is the status, and for a private message it is the recipient. A
    // status (type 1) sends only the body.
    switch (sendType_) {
        case 0:
            msgMgr_.addCommentToMessage(target, body, sessionStamp_);
            break;
        case 1:
            msgMgr_.newMessage(body, sessionStamp_);
            break;
        default:
            msgMgr_.addPrimsg(body, target, sessionStamp_);
    }
}

// The stamp is kept, so sending the same text after a cancel counts as a retry of the same
// message.
void TextInputViewController::cancelSend() {
    msgMgr_.cancelRequest();
    closeSheet();
}

// Shared by cancel, success and failure. It stops the spinner, hides the sheet, re-evaluates the
// send button and returns focus to the text.
void TextInputViewController::closeSheet() {
    spinnerTimer_.stop();
    actionSheet_->hide();
    updateSendButton();
    messageTextView_->setFocus();
}

// Ctrl+Enter sends; a plain Enter is a line break in the text.
bool TextInputViewController::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the text view are examined; every other event goes on to the base
    // filter.
    if (watched == messageTextView_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            send();
            // Returning true consumes the key, so no line break is inserted into the text.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextInputViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the sheet covering the whole composer on every resize, even while it is hidden, so it
    // is already in place at the next send.
    actionSheet_->setGeometry(rect());
}

void TextInputViewController::zelvanActionDidFinishWithResult(const webclient::ZelvanResult& result) {
    // The sheet closes before the result is checked, so the composer becomes editable whether or
    // not the service accepted the message.
    closeSheet();
    // An answer that arrives but reports failure keeps the composer open with its stamp, so the
    // next send of that text is a retry.
    if (!msgMgr_.isSucced()) {
        platform::logf("发送失败");
        return;
    }
    // The stamp is cleared only on a confirmed success, so the next send starts a new message.
    sessionStamp_.clear();
    emit messageSent(sendType_);
    if (delegate_) delegate_->zelvanActionDidFinishWithResult(result);
    // Leaving comes after messageSent and the delegate call, so both run while the composer is
    // still on its stack.
    close();
}

void TextInputViewController::zelvanActionDidFailWithResult(const platform::HttpError*) {
    closeSheet();
    platform::logf("发送失败");
    // A transport failure, unlike a refused answer, also shows a prompt across the top 120 pixels
    // of the composer. The stamp is kept for the retry.
    PromptView::promtViewInstance().showInView(AppResources::text("发送失败"), this, QRect(0, 0, width(), 120));
}

void TextInputViewController::close() {
    // Without a navigation stack there is nowhere to go back to, so the composer stays.
    ZVNavigationController* stack = ZVNavigationController::of(this);
    if (!stack) return;
    // A composer that is the only screen of a presented stack dismisses the whole stack. One
    // pushed onto a deeper stack pops only itself.
    if (stack->isPresented() && stack->depth() == 1) {
        stack->dismissModalViewController();
    } else {
        stack->popViewController();
    }
}

}  // namespace zv::app

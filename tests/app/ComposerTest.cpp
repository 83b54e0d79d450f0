/*
 * Tests TextCountBtn on a bare editor, where it holds the text to 140 characters and asks before
 * clearing, and TextInputViewController against a RecordingTransport whose requests the test
 * answers by hand. ComposerTest installs that transport for each test through ScopedHttpTransport.
 * stampOf reads session_stamp from a recorded request so the tests can check that retries repeat
 * the stamp, that a changed text gets a new one, and that success clears it.
 */
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <regex>

#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/TextCountBtn.h"
#include "app/TextInputViewController.h"
#include "webclient/RecordingTransport.h"

namespace zv::app {
namespace {

// Concatenates times copies of piece; zero or a negative count gives an empty string.
QString repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The editor is declared before the counter, so it exists when the counter attaches to it and is
// destroyed after it.
class TextCountBtnTest : public ::testing::Test {
protected:
    QPlainTextEdit editor;
    TextCountBtn counter{&editor, 140};
};

// However text arrives, the editor holds at most 140 characters, an emoji counting as one
// and never cut in half.
TEST_F(TextCountBtnTest, KeepsTheTextWithinTheLimitForTypingAndPasting) {
    // Each case fills the editor, puts the cursor at the end and inserts; after shows what the
    // limit lets in, e.g. 139 a's plus "xyz" keeps only "x".
    struct Case {
        const char* name;
        QString before;
        QString inserted;
        QString after;
    } cases[] = {
        {"typing the 140th", repeated("a", 139), "b", repeated("a", 139) + "b"},
        {"typing the 141st", repeated("a", 140), "b", repeated("a", 140)},
        {"paste into 139 is cut", repeated("a", 139), "xyz", repeated("a", 139) + "x"},
        {"paste when full", repeated("a", 140), "xyz", repeated("a", 140)},
        {"emoji count once", repeated("😀", 138), "😀😀😀", repeated("😀", 140)},
        {"CJK count once", repeated("跑", 130), repeated("步", 20), repeated("跑", 130) + repeated("步", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setPlainText(c.before);
        editor.moveCursor(QTextCursor::End);
        editor.insertPlainText(c.inserted);
        EXPECT_EQ(editor.toPlainText(), c.after);
        // The counter shows 140 minus the characters held, e.g. 140 - 140 = 0 for a full editor.
        EXPECT_EQ(counter.text(), QString::number(140 - TextCountBtn::characterCount(c.after)));
    }

    // Typed keys and a real paste take the same way; after a deletion typing works again.
    editor.setPlainText(repeated("a", 139));
    editor.moveCursor(QTextCursor::End);
    // A real clipboard paste at 139 characters is cut the same way, keeping only the "p" of
    // "pasted".
    QApplication::clipboard()->setText("pasted");
    editor.paste();
    EXPECT_EQ(editor.toPlainText(), repeated("a", 139) + "p");
    // With the editor full, the typed "q" is dropped and nothing remains.
    QTest::keyClicks(&editor, "q");
    EXPECT_EQ(counter.remaining(), 0);
    // Backspace removes the "p", which frees one place for the next "q".
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClicks(&editor, "q");
    EXPECT_EQ(editor.toPlainText(), repeated("a", 139) + "q");
}

// The counter carries a clear icon only while there is text, and its text drops from 140 to 129
// for the 11 characters of "Morning run".
TEST_F(TextCountBtnTest, ClearsOnlyAfterTheUserConfirms) {
    EXPECT_TRUE(counter.icon().isNull()) << "no clear icon without text";
    EXPECT_EQ(counter.text(), "140");
    editor.setPlainText("Morning run");
    EXPECT_FALSE(counter.icon().isNull());
    EXPECT_EQ(counter.text(), "129");

    // Clicks the counter, looks for the sheet named clearSheet first under the counter's window
    // and then among top-level widgets, clicks the button with the given text, and flushes
    // deferred deletions so the sheet is gone before the next call.
    const auto answer = [&](const QString& button) {
        counter.click();
        auto* sheet = counter.window()->findChild<QMessageBox*>("clearSheet");
        if (!sheet) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == "clearSheet") sheet = qobject_cast<QMessageBox*>(widget);
            }
        }
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->text(), AppResources::text("AS_CLEAR_TYPE_TITLE"));
        for (QAbstractButton* b : sheet->buttons()) {
            if (b->text() == button) b->click();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    answer(AppResources::text("ALTERT_CANCEL"));
    EXPECT_EQ(editor.toPlainText(), "Morning run");
    answer(AppResources::text("AS_CLEAR_TYPE_CONFIRM"));
    EXPECT_TRUE(editor.toPlainText().isEmpty());
    EXPECT_EQ(counter.text(), "140");
}

// The composer against a transport the test answers by hand.
class ComposerTest : public testing::ShellFixture {
protected:
    // transport_ is declared before scope_, so it is built before scope_ installs it and destroyed
    // after scope_ is.
    ComposerTest() : scope_(transport_) {}

    // URL and body are joined with "&" so a stamp in either is found; the capture ends at the next
    // "&", e.g. "x=1&session_stamp=ab12&y=2" gives "ab12", and no match gives an empty string.
    static std::string stampOf(const platform::HttpRequest& request) {
        std::smatch match;
        const std::string text = request.url + "&" + request.body;
        return std::regex_search(text, match, std::regex("session_stamp=([^&]*)")) ? match[1].str() : std::string();
    }

    webclient::testing::RecordingTransport transport_;
    platform::ScopedHttpTransport scope_;
};

TEST_F(ComposerTest, TitlesAndProgressTextsByType) {
    struct Case {
        int sendType;
        QString messageAhead;
        const char* title;
        const char* progress;
    } cases[] = {
        {0, "", "发评论", "正在发送评论.."},
        {1, "", "发消息", "正在发送消息.."},
        {1, "@Mei ", "@TA说", "正在@TA发送消息.."},
        {2, "", "发私信", "正在发送私信.."},
    };
    for (const Case& c : cases) {
        // The send type and any text put ahead choose the title and progress keys; type 1 with an
        // "@" prefix gets the @ title, and text put ahead enables send at once.
        TextInputViewController composer(c.sendType, "7", c.messageAhead);
        EXPECT_EQ(composer.windowTitle(), AppResources::text(c.title));
        EXPECT_EQ(composer.messageTextView()->toPlainText(), c.messageAhead);
        EXPECT_EQ(composer.sendButton()->isEnabled(), !c.messageAhead.isEmpty());
        composer.messageTextView()->setPlainText("Hello");
        // The request is never answered, so the composer stays in its sending state with send
        // disabled.
        composer.send();
        EXPECT_TRUE(composer.isSending());
        EXPECT_EQ(composer.progressText(), AppResources::text(c.progress));
        EXPECT_FALSE(composer.sendButton()->isEnabled()) << "one send at a time";
    }
}

// A failed or cancelled send leaves the text and the send button for another try, and the
// try repeats the stamp so the service keeps one message; a changed text is a new message.
TEST_F(ComposerTest, RetriesAfterFailureOrCancelRepeatTheStampAndLeaveSendEnabled) {
    // Each send type runs with the recorded requests cleared, so the request indexes below count
    // from zero.
    for (const int sendType : {0, 1, 2}) {
        SCOPED_TRACE(sendType);
        transport_.requests.clear();
        TextInputViewController composer(sendType, "zv2");
        QSignalSpy sent(&composer, &TextInputViewController::messageSent);
        bool onMainThread = false;
        // A direct connection runs the lambda on the thread that emits messageSent, so the flag
        // records whether that is the main thread.
        QObject::connect(&composer, &TextInputViewController::messageSent, &composer,
                         [&] { onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread(); },
                         Qt::DirectConnection);
        composer.messageTextView()->setPlainText("Nice run");
        composer.show();
        // Ctrl+Return sends exactly like the send button.
        QTest::keyClick(composer.messageTextView(), Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(transport_.requests.size(), 1u) << "Ctrl+Enter sends";
        const std::string first = stampOf(transport_.requests[0]->request);
        EXPECT_FALSE(first.empty());
        // A failure answer ends the send and leaves both the text and the send button for another
        // try.
        transport_.requests[0]->answer("<rsp stat=\"fail\"><err code=\"500\" msg=\"busy\"/></rsp>");
        EXPECT_FALSE(composer.isSending());
        EXPECT_TRUE(composer.sendButton()->isEnabled());
        EXPECT_EQ(composer.messageTextView()->toPlainText(), "Nice run");

        // The retry of an unchanged text carries the first request's stamp.
        composer.sendButton()->click();
        ASSERT_EQ(transport_.requests.size(), 2u);
        EXPECT_EQ(stampOf(transport_.requests[1]->request), first);
        // Cancelling marks the request in flight as cancelled and enables send again.
        composer.cancelButton()->click();
        EXPECT_TRUE(transport_.requests[1]->cancelled);
        EXPECT_TRUE(composer.sendButton()->isEnabled());

        // Editing the text makes a new message, so the next request carries a different stamp.
        composer.messageTextView()->setPlainText("Nice run!");
        composer.send();
        ASSERT_EQ(transport_.requests.size(), 3u);
        EXPECT_NE(stampOf(transport_.requests[2]->request), first);
        transport_.requests[2]->answer("<rsp stat=\"ok\"><id>9</id></rsp>");
        // messageSent may come only after events are processed, so the test polls up to 2000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent.count() == 1; }, 2000));
        EXPECT_EQ(sent[0][0].toInt(), sendType);
        EXPECT_TRUE(onMainThread);
        EXPECT_TRUE(composer.sessionStamp().empty()) << "the next message gets a stamp of its own";
    }
}

}  // namespace
}  // namespace zv::app

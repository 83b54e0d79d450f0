#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace zv::app {

// The composer's counter: keeps its editor within `limit` characters (code points, so an
// emoji counts once) however the text arrives — typed, pasted or dropped — shows how many
// are left, and while there is text offers to clear it after asking.
class TextCountBtn final : public QToolButton {
    Q_OBJECT
public:
    TextCountBtn(QPlainTextEdit* textView, int limit, QWidget* parent = nullptr);

    int limit() const { return limit_; }
    int remaining() const;
    // The question before clearing; the text goes only when the user confirms.
    void askToClear();

    static int characterCount(const QString& text);

private:
    void keepWithinLimit(int position, int added);
    void updateCounter();

    QPlainTextEdit* textView_;
    int limit_;
    bool trimming_ = false;
};

}  // namespace zv::app

/*
 * Ties a counter button to a plain-text editor. Each insertion into the document first passes
 * through keepWithinLimit, which cuts the new text back to the limit; textChanged then refreshes
 * the remaining count, the clear icon and the enabled state. A click opens a confirmation sheet
 * that clears the editor only when the user takes the destructive choice.
 */
#include "app/TextCountBtn.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "app/AppResources.h"

namespace zv::app {

TextCountBtn::TextCountBtn(QPlainTextEdit* textView, int limit, QWidget* parent)
    : QToolButton(parent), textView_(textView), limit_(limit) {
    setObjectName("textBtn");
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Reverses the usual order of icon and text beside each other.
    setLayoutDirection(Qt::RightToLeft);
    setAutoRaise(true);
    setStyleSheet("QToolButton { color: #6b6b6b; font-size: 15px; padding: 4px 8px; }");
    // The count of removed characters is dropped, since only insertions can push the text past the
    // limit.
    connect(textView_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepWithinLimit(position, added); });
    connect(textView_, &QPlainTextEdit::textChanged, this, &TextCountBtn::updateCounter);
    connect(this, &QToolButton::clicked, this, &TextCountBtn::askToClear);
    updateCounter();
}

int TextCountBtn::characterCount(const QString& text) {
    int count = 0;
    for (const QChar c : text) {
        // A surrogate pair counts once: "a" followed by an emoji is 3 UTF-16 units but 2
        // characters.
        if (!c.isLowSurrogate()) ++count;
    }
    return count;
}

int TextCountBtn::remaining() const { return limit_ - characterCount(textView_->toPlainText()); }

// Whatever came in beyond the limit is taken off the end of what came in, whole characters
// only, so a paste is cut to the room that was left and nothing at all goes in when full.
void TextCountBtn::keepWithinLimit(int position, int added) {
    // trimming_ blocks re-entry, because removeSelectedText itself emits contentsChange.
    if (trimming_ || added <= 0) return;
    int excess = -remaining();
    if (excess <= 0) return;
    const QString text = textView_->toPlainText();
    int end = std::min<int>(position + added, text.size());
    int begin = end;
    // Example: limit 10, 8 characters present, 5 pasted at position 8. The excess is 3, begin
    // steps from 13 down to 10, and positions 10 to 13 go, keeping 2 of the pasted characters.
    while (excess > 0 && begin > position) {
        --begin;
        // A surrogate pair lying within the inserted range is stepped over as one character, so a
        // pair is never split.
        if (text[begin].isLowSurrogate() && begin > position && text[begin - 1].isHighSurrogate()) --begin;
        --excess;
    }
    QTextCursor cursor(textView_->document());
    cursor.setPosition(begin);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    trimming_ = true;
    cursor.removeSelectedText();
    trimming_ = false;
}

void TextCountBtn::updateCounter() {
    setText(QString::number(remaining()));
    const bool hasText = !textView_->toPlainText().isEmpty();
    setIcon(hasText ? AppResources::icon("clear") : QIcon());
    // Disabled while the editor is empty, so a click is only possible when there is text to clear.
    setEnabled(hasText);
    setAccessibleName(AppResources::format("TEXT_COUNT_CLEAR", QString::number(remaining())));
}

void TextCountBtn::askToClear() {
    if (textView_->toPlainText().isEmpty()) return;
    // Parented to the window, and WA_DeleteOnClose frees the sheet once it closes.
    auto* sheet = new QMessageBox(QMessageBox::NoIcon, QString(), AppResources::text("AS_CLEAR_TYPE_TITLE"),
                                  QMessageBox::NoButton, window());
    sheet->setObjectName("clearSheet");
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* clear = sheet->addButton(AppResources::text("AS_CLEAR_TYPE_CONFIRM"), QMessageBox::DestructiveRole);
    sheet->addButton(AppResources::text("ALTERT_CANCEL"), QMessageBox::RejectRole);
    // If the editor is destroyed while the sheet is open, the QPointer turns null and the clear is
    // skipped.
    QPointer<QPlainTextEdit> textView = textView_;
    connect(sheet, &QMessageBox::buttonClicked, sheet, [textView, clear](QAbstractButton* button) {
        if (button == clear && textView) textView->clear();
    });
    // open() shows the sheet window-modal and returns at once; the lambda above acts on the user's
    // answer.
    sheet->open();
}

}  // namespace zv::app

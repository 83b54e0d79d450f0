#include "app/PromptView.h"

#include <QVBoxLayout>

namespace zv::app {

PromptView& PromptView::promtViewInstance() {
    // Owned by the window it was last shown over, and made anew once that window is gone.
    static QPointer<PromptView> instance;
    if (!instance) instance = new PromptView();
    return *instance;
}

PromptView::PromptView() : promtLabel_(new QLabel(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName("PromptView");
    setStyleSheet("#PromptView { background: rgba(0, 0, 0, 179); border-radius: 5px; }"
                  "QLabel { color: white; background: transparent; padding: 0 8px; }");
    promtLabel_->setAlignment(Qt::AlignCenter);
    promtLabel_->setTextFormat(Qt::PlainText);
    promtLabel_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(promtLabel_);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PromptView::dismissPromtView);
    hide();
}

void PromptView::showInView(const QString& text, QWidget* view, const QRect& rect) {
    dismissPromtView();
    QWidget* window = view->window();
    if (parentWidget() != window) setParent(window);
    setGeometry(QRect(view->mapTo(window, rect.topLeft()), rect.size()));
    promtLabel_->setText(text);
    show();
    raise();
    // Restarted for every toast, so a newer one is not cut short by an older one's time.
    timer_.start(kShowMilliseconds);
}

void PromptView::dismissPromtView() {
    timer_.stop();
    hide();
}

}  // namespace zv::app

/*
 * A widget that shows the service's about page. It fetches the page through a ZVAPIAdapter, whose
 * delegate it is, and shows the returned HTML in a read-only browser with a status line below.
 * Loading starts in the constructor and again on each refresh, and setLoading keeps the refresh
 * button and the status text in step with the request.
 */
#include "app/AboutZelvanViewController.h"

#include <QDesktopServices>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "webclient/ServiceAddress.h"

namespace zv::app {

AboutZelvanViewController::AboutZelvanViewController(QWidget* parent)
    : QWidget(parent),
      webView_(new QTextBrowser(this)),
      status_(new QLabel(this)),
      refresh_(new QToolButton(this)),
      adapter_(std::make_unique<webclient::ZVAPIAdapter>()) {
    setObjectName("AboutZelvanViewController");
    setWindowTitle(AppResources::text("NAV_TITLE_ABOUTZELVAN"));
    adapter_->setApiRequestDelegate(this);
    // Links leave for the desktop's browser; nothing is fetched into the view but the page.
    webView_->setOpenLinks(false);
    // Only web and mail links go to the desktop; any other scheme is ignored.
    connect(webView_, &QTextBrowser::anchorClicked, this, [](const QUrl& link) {
        if (link.scheme() == "http" || link.scheme() == "https" || link.scheme() == "mailto") {
            QDesktopServices::openUrl(link);
        }
    });
    webView_->setFrameShape(QFrame::NoFrame);
    webView_->setAccessibleName(AppResources::text("NAV_TITLE_ABOUTZELVAN"));
    webView_->document()->setDocumentMargin(12);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignCenter);
    status_->setStyleSheet("color: #777; font-size: 12px; padding: 4px;");
    refresh_->hide();  // until a navigation bar shows it
    refresh_->setIcon(AppResources::icon("refresh"));
    refresh_->setIconSize(QSize(22, 22));
    refresh_->setAccessibleName(AppResources::text("ABOUT_REFRESH"));
    refresh_->setToolTip(AppResources::text("ABOUT_REFRESH"));
    refresh_->setShortcut(QKeySequence::Refresh);
    connect(refresh_, &QToolButton::clicked, this, &AboutZelvanViewController::refreshAction);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(webView_, 1);
    layout->addWidget(status_);
    refreshAction();
}

// Cancels a pending load before the delegate it reports to is gone.
AboutZelvanViewController::~AboutZelvanViewController() { adapter_->cancelRequest(); }

void AboutZelvanViewController::refreshAction() {
    setLoading(true);
    // The page is fetched as raw bytes and shown by zvAPIRequestDidFinish.
    adapter_->loadImageData(webclient::ServiceAddress::baseAddress() + kAboutPagePath);
}

void AboutZelvanViewController::cancelLoad() {
    adapter_->cancelRequest();
    setLoading(false);
}

void AboutZelvanViewController::zvAPIRequestDidFinish(const std::string& data) {
    setLoading(false);
    // The bytes are read as UTF-8.
    webView_->setHtml(QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size())));
}

void AboutZelvanViewController::zvAPIRequestrequestWithError(const platform::HttpError&) {
    setLoading(false);
    // Set after setLoading(false), which clears the status line; the other order would erase the
    // message. The previous page stays in the view.
    status_->setText(AppResources::text("ABOUT_LOAD_FAILED"));
}

void AboutZelvanViewController::setLoading(bool loading) {
    loading_ = loading;
    // Refresh is disabled while a load runs, so it cannot be clicked again until the answer or the
    // error arrives.
    refresh_->setEnabled(!loading);
    status_->setText(loading ? AppResources::text("ABOUT_LOADING") : QString());
}

}  // namespace zv::app

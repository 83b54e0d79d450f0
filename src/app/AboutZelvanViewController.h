#pragma once

#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "webclient/ZVAPIAdapter.h"

namespace zv::app {

// Tab 5: the service's about page, fetched on creation and on each refresh and shown as
// simple rich text. A failed load leaves the page as it was and says so in small type.
class AboutZelvanViewController final : public QWidget, private webclient::ZVAPIRequestDelegate {
    Q_OBJECT
public:
    static constexpr const char* kAboutPagePath = "/php/iphone/index.html";

    explicit AboutZelvanViewController(QWidget* parent = nullptr);
    ~AboutZelvanViewController() override;

    // The refresh bar item, for the navigation stack.
    QToolButton* refreshButton() const { return refresh_; }
    void refreshAction();
    // Drops a load in flight; it never arrives.
    void cancelLoad();

    bool isLoading() const { return loading_; }
    QTextBrowser* webView() const { return webView_; }
    QString statusText() const { return status_->text(); }

private:
    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;
    void setLoading(bool loading);

    QTextBrowser* webView_;
    QLabel* status_;
    QToolButton* refresh_;
    std::unique_ptr<webclient::ZVAPIAdapter> adapter_;
    bool loading_ = false;
};

}  // namespace zv::app

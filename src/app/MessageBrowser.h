#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

namespace zv::app {

// The status detail's page. It loads nothing by itself: pictures come only from
// setPicture, for http(s) addresses the page asked for through pictureWanted, and every
// other resource (files, style sheets, other schemes) is refused. Pictures are shown no
// wider than the page and no taller than kMaxPictureHeight.
class MessageBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kMaxPictureHeight = 360;

    explicit MessageBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
    void setPicture(const QUrl& url, const QImage& picture);
    bool hasPicture(const QUrl& url) const { return pictures_.contains(url); }

signals:
    // Once per address of the page, for an http(s) picture not there yet.
    void pictureWanted(const QUrl& url);

private:
    QHash<QUrl, QImage> pictures_;
    QSet<QUrl> wanted_;
};

}  // namespace zv::app

/*
 * Serves the images of a QTextBrowser page only from a table that setPicture fills, signals once
 * for each missing http(s) address, and scales pictures down to fit the page.
 */
#include "app/MessageBrowser.h"

#include <algorithm>

namespace zv::app {

MessageBrowser::MessageBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QVariant MessageBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) return {};
    if (name.scheme() != "http" && name.scheme() != "https") return {};
    const auto found = pictures_.constFind(name);
    if (found == pictures_.constEnd()) {
        // wanted_ is never cleared, so an address is asked for at most once, even if no picture
        // ever comes.
        if (!wanted_.contains(name)) {
            wanted_.insert(name);
            emit pictureWanted(name);
        }
        // Something to lay out until the picture is there; a null image would draw the
        // toolkit's broken-picture sign.
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    // The viewport width less 24 px, at least 1; for a 300 px viewport an 800×600 picture has the
    // bound 276×360 and is scaled to 276×207.
    const int width = std::max(1, viewport()->width() - 24);
    const QSize bound(std::min(width, found->width()), std::min(kMaxPictureHeight, found->height()));
    if (found->width() <= bound.width() && found->height() <= bound.height()) return *found;
    return found->scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Stores or replaces the picture; nothing is redrawn here.
void MessageBrowser::setPicture(const QUrl& url, const QImage& picture) { pictures_.insert(url, picture); }

}  // namespace zv::app

/*
 * Builds a screen that shows a title and one centred, wrapping text from the string tables,
 * optionally followed by a caller's detail. The constructor is private. comingScreen is the way to
 * make one, and it retitles the screen with its own name.
 */
#include "app/PlaceholderScreen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/AppResources.h"

namespace zv::app {

PlaceholderScreen::PlaceholderScreen(QString screenName, std::string_view titleKey, std::string_view commingKey,
                                     const QString& detail)
    : screenName_(std::move(screenName)) {
    setObjectName(screenName_);
    setWindowTitle(AppResources::text(titleKey));
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: #6b6b6b; font-size: 15px;");
    // When a detail is given, it follows the resource text after a blank line.
    label->setText(detail.isEmpty() ? AppResources::text(commingKey)
                                    : AppResources::text(commingKey) + "\n\n" + detail);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(label);
}

// A parent-less widget: the navigation stack it is pushed on takes it over.
PlaceholderScreen* PlaceholderScreen::comingScreen(const QString& screenName, const QString& detail) {
    auto* screen = new PlaceholderScreen(screenName, "NAV_TITLE_ZELVAN_ZONE", "COMING_SCREEN", detail);
    // Replaces the title the constructor took from NAV_TITLE_ZELVAN_ZONE with the screen's own
    // name.
    screen->setWindowTitle(screenName);
    return screen;
}

}  // namespace zv::app

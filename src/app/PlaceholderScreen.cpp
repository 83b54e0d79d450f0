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
    label->setText(detail.isEmpty() ? AppResources::text(commingKey)
                                    : AppResources::text(commingKey) + "\n\n" + detail);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(label);
}

// Parent-less widgets: the navigation stack they are pushed on takes them over.
PlaceholderScreen* PlaceholderScreen::profileViewController(const QString& username) {
    return new PlaceholderScreen("ProfileViewController", "NAV_TITLE_ME", "COMING_PROFILE", username);
}

PlaceholderScreen* PlaceholderScreen::personProfileViewController(const QString& nickname, const QPixmap& iconImage) {
    auto* screen = new PlaceholderScreen("PersonProfileViewController", "NAV_TITLE_FIND_PEOPLE", "COMING_PERSON_PROFILE");
    screen->setWindowTitle(nickname);
    auto* picture = new QLabel(screen);
    picture->setObjectName("iconImage");
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(nickname);
    constexpr int kSide = 96;
    picture->setPixmap(iconImage.isNull() ? AppResources::icon("me_icon").pixmap(kSide, kSide)
                                          : iconImage.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    static_cast<QVBoxLayout*>(screen->layout())->insertWidget(0, picture);
    return screen;
}

PlaceholderScreen* PlaceholderScreen::comingScreen(const QString& screenName, const QString& detail) {
    auto* screen = new PlaceholderScreen(screenName, "NAV_TITLE_ZELVAN_ZONE", "COMING_SCREEN", detail);
    screen->setWindowTitle(screenName);
    return screen;
}

}  // namespace zv::app

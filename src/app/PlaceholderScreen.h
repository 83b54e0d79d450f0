#pragma once

#include <QWidget>

#include <string_view>

namespace zv::app {

// The root of a tab whose screen is still to be built: its title and a sentence saying what
// will be there. Each such tab has its own named maker, so the tab table reads as the
// screens it stands for.
class PlaceholderScreen final : public QWidget {
    Q_OBJECT
public:
    // Any other screen still to come, by name, with a line saying what it was opened for.
    static PlaceholderScreen* comingScreen(const QString& screenName, const QString& detail);

    const QString& screenName() const { return screenName_; }

private:
    PlaceholderScreen(QString screenName, std::string_view titleKey, std::string_view commingKey,
                      const QString& detail = {});

    QString screenName_;
};

}  // namespace zv::app

#pragma once

#include <QIcon>
#include <QString>

#include <string_view>

namespace zv::app {

// The app's own resources: texts of the string tables and the SVG artwork under
// "icons/" in the resource directory.
class AppResources {
public:
    // The text of a string-table key in the user's language.
    static QString text(std::string_view key);
    // The text of a key whose wording holds one "%@", filled with the argument.
    static QString format(std::string_view key, const QString& argument);
    // An icon drawn from "icons/<name>.svg", crisp at any device pixel ratio.
    static QIcon icon(const QString& name);
    static QString iconPath(const QString& name);
};

}  // namespace zv::app

/*
 * Thin lookups over the platform's string table and resource directory: text turns a key into a
 * QString, format fills a placeholder, and icons are loaded from SVG files found by name.
 */
#include "app/AppResources.h"

#include "platform/Paths.h"
#include "platform/StringTable.h"

namespace zv::app {

QString AppResources::text(std::string_view key) {
    return QString::fromStdString(platform::StringTable::localizedString(key));
}

QString AppResources::format(std::string_view key, const QString& argument) {
    QString wording = text(key);
    // Only the first "%@" is replaced; wording without one comes back unchanged, and the argument
    // is dropped.
    const qsizetype at = wording.indexOf(QStringLiteral("%@"));
    return at < 0 ? wording : wording.replace(at, 2, argument);
}

QIcon AppResources::icon(const QString& name) { return QIcon(iconPath(name)); }

QString AppResources::iconPath(const QString& name) {
    return QString::fromStdString(platform::Paths::resourceDirectory()) + "/icons/" + name + ".svg";
}

}  // namespace zv::app

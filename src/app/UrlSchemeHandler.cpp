/*
 * Tells whether the desktop has a program for a URL scheme by reading freedesktop association
 * files as text. hasHandler gathers the candidate files and asks namesType about each in turn. It
 * stops at the first file that names "x-scheme-handler/" followed by the scheme.
 */
#include "app/UrlSchemeHandler.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace zv::app {

namespace {

// A line "type=app.desktop;" (association lists) or "MimeType=a;type;b" (desktop entries)
// that names the type with at least one program.
bool namesType(QFile& file, const QString& type) {
    // A file that is missing or unreadable names nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    bool removed = false;  // what a [Removed Associations] section lists is no program
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Any section header resets the flag, so only lines under [Removed Associations] itself
        // are skipped.
        if (line.startsWith('[')) removed = line == "[Removed Associations]";
        if (removed) continue;
        // "x-scheme-handler/sms=app.desktop;" counts, but "x-scheme-handler/sms=;" does not,
        // because nothing remains once the semicolons are dropped.
        if (line.startsWith(type + '=') && !line.mid(type.size() + 1).remove(';').trimmed().isEmpty()) return true;
        // Skips the nine characters of "MimeType=" and compares whole entries, so a longer type
        // that merely starts with this one does not match.
        if (line.startsWith("MimeType=") && line.mid(9).split(';').contains(type)) return true;
    }
    return false;
}

}  // namespace

bool UrlSchemeHandler::hasHandler(const QString& scheme) {
    const QString type = "x-scheme-handler/" + scheme;
    QStringList files;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        files << dir + "/mimeapps.list";
    }
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        files << dir + "/mimeapps.list" << dir + "/mimeinfo.cache";
        // Every .desktop entry of each applications directory is read as well.
        for (const QString& entry : QDir(dir).entryList({"*.desktop"}, QDir::Files)) files << dir + '/' + entry;
    }
    for (const QString& path : files) {
        QFile file(path);
        if (namesType(file, type)) return true;
    }
    return false;
}

}  // namespace zv::app

#pragma once

#include <QString>

namespace zv::app {

// Whether the desktop has a program for URLs of a scheme ("sms", "mailto"), as the
// freedesktop MIME associations tell: a default or added association in a mimeapps.list,
// the mimeinfo.cache of an applications directory, or an installed .desktop entry.
class UrlSchemeHandler {
public:
    static bool hasHandler(const QString& scheme);
};

}  // namespace zv::app

#include "StaticContent.h"

#include <fstream>
#include <sstream>

namespace zv::service {
namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

StaticContent::StaticContent(std::string resourceDirectory) : resourceDirectory_(std::move(resourceDirectory)) {}

std::optional<StaticContent::File> StaticContent::find(const std::string& path) const {
    if (path == kVersionPath) {
        if (auto body = readFile(resourceDirectory_ + "/version.xml")) return File{"text/xml; charset=utf-8", *body};
    } else if (path == kAboutPath) {
        if (auto body = readFile(resourceDirectory_ + "/about.html")) return File{"text/html; charset=utf-8", *body};
    }
    return std::nullopt;
}

}  // namespace zv::service

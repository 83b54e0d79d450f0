/*
 * Keeps settings as a map from key to text that is loaded lazily from a file in the documents
 * directory and rewritten whole after every change. values reloads the map whenever the documents
 * directory's path differs from the one last loaded, so every read and change goes through it
 * first. write then saves to that same path.
 */
#include "platform/UserDefaults.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"

namespace zv::platform {
namespace {

constexpr const char* kFileName = "user-defaults";

std::optional<std::string> filePath() {
    const auto directory = Paths::documentsDirectory();
    if (!directory) return std::nullopt;
    return *directory + "/" + kFileName;
}

// Values may hold any text: backslashes and line ends are escaped so a line stays a line.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escaped character other than 'n' stands for itself, so "\\" becomes one backslash. A
        // backslash that is the last character is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults defaults;
    return defaults;
}

std::map<std::string, std::string>& UserDefaults::values() {
    // The documents directory can move (the tools' --data): the settings move with it.
    const std::optional<std::string> path = filePath();
    // Two empty optionals compare equal, so with no documents directory the map is not cleared on
    // every call.
    if (path == loadedFrom_) return values_;
    loadedFrom_ = path;
    values_.clear();
    const std::optional<std::string> contents = path ? PrivateFile::read(*path) : std::nullopt;
    if (!contents) return values_;
    std::string_view rest = *contents;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equals = line.find('=');
        // Lines without '=' are skipped. The key ends at the first '=', so values may contain '='
        // but keys cannot. A later duplicate key wins.
        if (equals == std::string_view::npos) continue;
        values_[std::string(line.substr(0, equals))] = unescape(line.substr(equals + 1));
    }
    return values_;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) {
    const auto& all = values();
    const auto found = all.find(key);
    if (found == all.end()) return std::nullopt;
    return found->second;
}

bool UserDefaults::setObject(const std::string& value, const std::string& key) {
    values()[key] = value;
    return write();
}

bool UserDefaults::removeObjectForKey(const std::string& key) {
    values().erase(key);
    return write();
}

bool UserDefaults::write() {
    std::string contents;
    // The map iterates in key order, so the file is written sorted by key.
    for (const auto& [key, value] : values_) contents += key + "=" + escape(value) + "\n";
    if (loadedFrom_ && PrivateFile::write(*loadedFrom_, contents)) return true;
    // The value stays in values_ even when saving fails.
    logf("The settings could not be saved in %s", loadedFrom_ ? loadedFrom_->c_str() : "(no documents directory)");
    return false;
}

}  // namespace zv::platform

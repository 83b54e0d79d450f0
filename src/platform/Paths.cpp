/*
 * Resolves the per-user XDG directories and the resource directory, creating the per-user ones
 * with mode 0700 on demand. The documents and resource locations can be overridden for the whole
 * process. Both overrides live in function-local statics behind one mutex.
 * ScopedDocumentsDirectory swaps the documents override in and swaps the old value back on
 * destruction.
 */
#include "platform/Paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

namespace zv::platform {
namespace {

constexpr const char* kAppDirectory = "zelvan-fitness";

// The store's sign-out clean-up asks for the documents directory off the main thread.
std::mutex& overrideMutex() {
    static std::mutex m;
    return m;
}

std::optional<std::string>& documentsOverride() {
    static std::optional<std::string> path;
    return path;
}

std::optional<std::string>& resourceOverride() {
    static std::optional<std::string> path;
    return path;
}

// Returns the old value so that a scoped setter can restore it exactly, including the state of
// having no override.
std::optional<std::string> exchangeOverride(std::optional<std::string> path) {
    std::lock_guard lock(overrideMutex());
    std::swap(documentsOverride(), path);
    return path;
}

std::optional<std::string> currentOverride() {
    std::lock_guard lock(overrideMutex());
    return documentsOverride();
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// $variable/zelvan-fitness, or $HOME/fallback/zelvan-fitness when the variable is unusable.
std::optional<std::string> xdgBase(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // Only absolute values count. XDG_DATA_HOME=/data gives /data/zelvan-fitness, while an empty
    // or relative value falls through to HOME.
    if (value && value[0] == '/') return std::string(value) + "/" + kAppDirectory;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + fallbackUnderHome + "/" + kAppDirectory;
    return std::nullopt;
}

std::optional<std::string> existing(std::optional<std::string> path) {
    // Creates the directory on the way. No path, or one that cannot be made, yields nothing.
    if (path && Paths::createDirectories(*path)) return path;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Paths::documentsDirectory() {
    // An override skips the XDG lookup but is still created when missing.
    if (auto path = currentOverride()) return existing(std::move(path));
    return existing(xdgBase("XDG_DATA_HOME", ".local/share"));
}

std::optional<std::string> Paths::cachesDirectory() { return existing(xdgBase("XDG_CACHE_HOME", ".cache")); }

std::optional<std::string> Paths::applicationSupportDirectory() {
    return existing(xdgBase("XDG_CONFIG_HOME", ".config"));
}

std::string Paths::temporaryDirectory() {
    const char* value = std::getenv("TMPDIR");
    return value && value[0] == '/' ? std::string(value) : std::string("/tmp");
}

void Paths::setDocumentsDirectory(std::optional<std::string> path) { exchangeOverride(std::move(path)); }

std::string Paths::resourceDirectory() {
    // Located once per process in a function-local static. The override is checked on every call,
    // so it can still be set later.
    static const std::string located = [] {
        // Without /proc the program is taken to be installed where the build meant it to be.
        std::error_code error;
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) program = std::filesystem::path(ZV_INSTALL_BINDIR) / "program";
        return resourceDirectoryFor(program.string(), {ZV_RESOURCES_FROM_PROGRAM, ZV_BUILD_TREE, ZV_BUILD_RESOURCES});
    }();
    std::lock_guard lock(overrideMutex());
    return resourceOverride().value_or(located);
}

std::string Paths::resourceDirectoryFor(const std::string& program, const ResourceLayout& layout) {
    namespace fs = std::filesystem;
    const fs::path programDirectory = fs::path(program).parent_path();
    const std::string installed = (programDirectory / layout.fromProgram).lexically_normal().string();
    // An existing installed directory wins. For /usr/bin/prog with fromProgram set to
    // ../share/zelvan-fitness, this is /usr/share/zelvan-fitness.
    if (isDirectory(installed)) return installed;
    std::error_code error;
    // The trailing slash keeps a program under /build-old from matching a tree at /build. If
    // canonicalising fails, the installed path is returned even though no directory is there.
    const std::string tree = fs::weakly_canonical(layout.buildTree, error).string() + "/";
    if (!error && program.starts_with(tree)) return layout.buildCopy;
    return installed;
}

void Paths::setResourceDirectory(std::optional<std::string> path) {
    std::lock_guard lock(overrideMutex());
    resourceOverride() = std::move(path);
}

bool Paths::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Paths::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    // Each level in turn, so that every directory made here gets the private mode rather
    // than the umask's default; levels that exist are left as they are.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        // mkdir on an existing level can fail with something other than EEXIST, for example on a
        // read-only file system, so an existing directory is accepted as well.
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST && !isDirectory(level)) return false;
    }
    ::mkdir(path.c_str(), 0700);
    return isDirectory(path);
}

ScopedDocumentsDirectory::ScopedDocumentsDirectory(std::string path) : previous_(exchangeOverride(std::move(path))) {}

ScopedDocumentsDirectory::~ScopedDocumentsDirectory() { exchangeOverride(std::move(previous_)); }

}  // namespace zv::platform

#pragma once

#include <optional>
#include <string>

namespace zv::platform {

// The application's per-user directories, placed by the XDG base-directory rules:
//
//   documents            $XDG_DATA_HOME/zelvan-fitness    (~/.local/share/zelvan-fitness)
//                        the user's own data: the store, the settings file, upload payloads
//   caches               $XDG_CACHE_HOME/zelvan-fitness   (~/.cache/zelvan-fitness)
//                        anything that can be fetched or rebuilt again
//   application support  $XDG_CONFIG_HOME/zelvan-fitness  (~/.config/zelvan-fitness)
//                        files the application keeps for itself beside the user's data
//   temporary            $TMPDIR, else /tmp
//
// An XDG variable that is empty or relative is ignored, as the rules require, and the
// default under $HOME is used. As on the phone, where these directories always exist, the
// three per-user directories are created on first use (each new level 0700, private to
// the user); nothing is returned when no location can be worked out or it cannot be created.
class Paths {
public:
    static std::optional<std::string> documentsDirectory();
    static std::optional<std::string> cachesDirectory();
    static std::optional<std::string> applicationSupportDirectory();
    static std::string temporaryDirectory();

    // Puts the documents directory somewhere else for the whole process (the command-line
    // tool's data directory, tests); nothing goes back to the XDG location.
    static void setDocumentsDirectory(std::optional<std::string> path);

    // The read-only resources shipped with the application (settings file, string tables,
    // artwork, the service's files): found from the running program as resourceDirectoryFor
    // tells, unless set elsewhere.
    static std::string resourceDirectory();
    static void setResourceDirectory(std::optional<std::string> path);

    // Where the resources lie for the program at `program` (an absolute path): in an
    // installation beside it, `fromProgram` taken from the program's directory (bin/ ->
    // share/zelvan-fitness); for a program in `buildTree`, the copy the build keeps in
    // `buildCopy`. An installed program never reads a build tree, so an installation that lacks
    // its resources fails the same way on every machine.
    struct ResourceLayout {
        std::string fromProgram;
        std::string buildTree;
        std::string buildCopy;
    };
    static std::string resourceDirectoryFor(const std::string& program, const ResourceLayout& layout);

    // Creates the directory and any missing parents, each new one 0700. True when a
    // directory exists at the path afterwards.
    static bool createDirectories(const std::string& path);
    // Whether anything (file, directory, device) is at the path.
    static bool exists(const std::string& path);
};

// Points the documents directory at a path for its lifetime and restores the previous
// setting afterwards.
class ScopedDocumentsDirectory {
public:
    explicit ScopedDocumentsDirectory(std::string path);
    ~ScopedDocumentsDirectory();
    ScopedDocumentsDirectory(const ScopedDocumentsDirectory&) = delete;
    ScopedDocumentsDirectory& operator=(const ScopedDocumentsDirectory&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace zv::platform

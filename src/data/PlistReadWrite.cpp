/*
 * Resolves bare settings file names to the documents directory, seeds a missing file there from
 * the resources, and reads it back as a property list whose root must be a dictionary. Every
 * public call goes through fileFullPath, so a name with a slash or a NUL, and a dot-only name, are
 * refused before any file is touched.
 */
#include "data/PlistReadWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"

namespace zv::data {
namespace {

bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> PlistReadWrite::fileFullPath(std::string_view name) {
    if (!isBareName(name)) return std::nullopt;
    // No path when the platform reports no documents directory.
    const std::optional<std::string> directory = platform::Paths::documentsDirectory();
    if (!directory) return std::nullopt;
    return *directory + "/" + std::string(name);
}

bool PlistReadWrite::hasFile(std::string_view name) {
    const std::optional<std::string> path = fileFullPath(name);
    return path && platform::Paths::exists(*path);
}

bool PlistReadWrite::createFile(std::string_view name) {
    const std::optional<std::string> destination = fileFullPath(name);
    // An existing copy is never overwritten.
    if (!destination || platform::Paths::exists(*destination)) return false;
    const std::optional<std::string> contents = platform::PrivateFile::read(platform::Paths::resourceDirectory() + "/" + std::string(name));
    if (!contents) return false;
    return platform::PrivateFile::write(*destination, *contents);
}

void PlistReadWrite::GenerationFile(std::string_view name) {
    // The result of createFile is dropped; a failed seed shows later as hasFile returning false.
    if (!hasFile(name)) createFile(name);
}

std::optional<PropertyList> PlistReadWrite::readFromFile(std::string_view name, std::string_view keyPath) {
    if (!hasFile(name)) {
        platform::logLine("file will read are not exists");
        return std::nullopt;
    }
    // hasFile succeeded, so fileFullPath yields a path here.
    const std::string path = *fileFullPath(name);
    const std::optional<std::string> contents = platform::PrivateFile::read(path);
    if (!contents) {
        platform::logf("cannot read %s", path.c_str());
        return std::nullopt;
    }
    std::string reason;
    std::optional<PropertyList> root = PropertyList::fromXml(*contents, &reason);
    // A well-formed plist whose root is, for example, an array is rejected with this reason.
    if (root && !root->as<PropertyList::Dictionary>()) reason = "the root is not a dictionary";
    if (!root || !root->as<PropertyList::Dictionary>()) {
        platform::logf("%s is not a settings file: %s", path.c_str(), reason.c_str());
        return std::nullopt;
    }
    // The key "ALL_DIC" returns the whole root and logs its text form.
    if (keyPath == "ALL_DIC") {
        platform::logf("plist Dic = %s", root->description().c_str());
        return root;
    }
    // Follows the dot-separated keys through nested dictionaries.
    const PropertyList* value = root->find(keyPath);
    if (!value) return std::nullopt;
    return *value;
}

}  // namespace zv::data

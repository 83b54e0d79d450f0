#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/PropertyList.h"

namespace zv::data {

// The settings property lists ("Me.plist"): shipped among the resources, copied once into
// the documents directory and read from there by key path. The copy is never written.
// `name` is a bare file name; a name with a slash or a dot-only name is refused.
class PlistReadWrite {
public:
    static std::optional<std::string> fileFullPath(std::string_view name);
    static bool hasFile(std::string_view name);
    // Copies the resource into the documents directory, readable by the user only. Fails,
    // leaving nothing behind, when the resource is missing, the copy exists already or
    // anything goes wrong on the way.
    static bool createFile(std::string_view name);
    // Seeds the copy when it is missing; an existing copy is never replaced.
    static void GenerationFile(std::string_view name);
    // The value at a dot-separated key path ("MeEdit.goal_type"), or the whole root
    // dictionary for "ALL_DIC". Nothing when the file is missing or unreadable or the path
    // leads nowhere. The file is read anew on every call.
    static std::optional<PropertyList> readFromFile(std::string_view name, std::string_view keyPath);
};

}  // namespace zv::data

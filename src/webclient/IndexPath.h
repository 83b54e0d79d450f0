#pragma once

namespace zv::webclient {

// A row of a list screen.
struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath&) const = default;
};

}  // namespace zv::webclient

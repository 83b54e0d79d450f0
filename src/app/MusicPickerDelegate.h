#pragma once

#include <vector>

#include "app/MusicSong.h"

namespace zv::app {

class MusicPicker;

// Told how the library picker ended.
class MusicPickerDelegate {
public:
    virtual ~MusicPickerDelegate() = default;
    // The songs in the order they were ticked.
    virtual void mediaPickerDidPickMediaItems(MusicPicker* /*picker*/, std::vector<MusicSong> /*songs*/) {}
    virtual void mediaPickerDidCancel(MusicPicker* /*picker*/) {}
};

}  // namespace zv::app

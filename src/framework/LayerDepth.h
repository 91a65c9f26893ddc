#pragma once

#include <cstdint>

namespace ostrel {

// One drawing-depth scale for views and cameras. Modal views are given depths from
// ModalBase upwards one after another, so values past the named ones occur too.
enum class LayerDepth : int32_t {
    Background = 0,
    RoomMain = 5,
    RoomOverlay = 8,
    UIContentsBackground = 10,
    UIContentsMain = 20,
    UIContentsForeground = 30,
    UICommonOverlay = 50,
    TransitionMask = 80,
    ModalBase = 100,
    Modal1Background = 100,
    Modal1Main = 101,
    Modal1Live2d = 102,
    Modal2Background = 110,
    Modal2Main = 111,
    LoadingOverlay = 150,
    TouchEffect = 200,
    Debug = 300,
};

inline LayerDepth operator+(LayerDepth depth, int32_t offset)
{
    return static_cast<LayerDepth>(static_cast<int32_t>(depth) + offset);
}

} // namespace ostrel

#pragma once

#include "engine/core/FrameLoop.h"

namespace engine {

// Engine-wide switches of one loop (a per-loop service).
class Runtime {
public:
    explicit Runtime(FrameLoop& loop);

    // The switches of FrameLoop::Current().
    static Runtime& Current();

    // Frames per second the front end aims for; -1 leaves it to the platform.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond <= 0 ? -1 : framesPerSecond; }

    // The front end ends its loop after the frame in which this was asked.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

private:
    int _targetFrameRate = -1;
    bool _quitRequested = false;
};

} // namespace engine

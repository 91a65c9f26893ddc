#pragma once

#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Renderer;

// Per loop: the Render phase (order 0) draws the cameras in their draw order
// (Camera::InDrawOrder) onto the screen, and reports each camera once it has drawn, so code
// can act on the picture as that camera left it. With a Renderer set (a window, or a headless
// run that takes screenshots) the cameras draw through it; without one nothing is drawn, the
// screen shows opaque black, and the cameras are only walked while someone listens.
class RenderPipeline {
public:
    explicit RenderPipeline(FrameLoop& loop);
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    // Each camera after it has drawn, in draw order. A handler may destroy cameras: those not
    // reported yet are then skipped.
    Observable<Camera*> EndCameraRendering() const { return _endCameraRendering.AsObservable(); }

    // Null goes back to drawing nothing.
    void SetRenderer(std::shared_ptr<Renderer> renderer) { _renderer = std::move(renderer); }
    const std::shared_ptr<Renderer>& GetRenderer() const { return _renderer; }

    // The screen as drawn so far: Screen width x height RGBA8 pixels, rows from the top.
    std::vector<uint8_t> ReadScreenPixels() const;
    int ScreenWidth() const;
    int ScreenHeight() const;

private:
    void Render();

    FrameLoop& _loop;
    FrameLoop::StepId _step;
    Subject<Camera*> _endCameraRendering;
    std::shared_ptr<Renderer> _renderer;
};

} // namespace engine

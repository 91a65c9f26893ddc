/*
 * Runs camera drawing as a step of the frame loop and passes each finished camera to the
 * observers. With a renderer, that renderer walks the cameras and calls back after each one.
 * Without one, the cameras are walked here just to notify.
 */
#include "engine/render/RenderPipeline.h"

#include "engine/core/ObjectPtr.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderPipeline::RenderPipeline(FrameLoop& loop)
    : _loop(loop), _step(loop.AddStep(LoopPhase::Render, 0, [this] { Render(); }))
{
}

RenderPipeline::~RenderPipeline()
{
    _loop.RemoveStep(_step);
}

int RenderPipeline::ScreenWidth() const
{
    return _loop.Service<Screen>().Width();
}

int RenderPipeline::ScreenHeight() const
{
    return _loop.Service<Screen>().Height();
}

std::vector<uint8_t> RenderPipeline::ReadScreenPixels() const
{
    // The renderer's picture counts only while it matches the screen size; after a resize and
    // before the next frame, the answer is opaque black.
    if (_renderer && _renderer->Width() == ScreenWidth() && _renderer->Height() == ScreenHeight())
        return _renderer->ReadPixels();
    std::vector<uint8_t> pixels(size_t(ScreenWidth()) * size_t(ScreenHeight()) * 4, 0);
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
        pixels[alpha] = 255;
    return pixels;
}

void RenderPipeline::Render()
{
    if (_renderer) {
        // Held: a handler may replace the renderer.
        std::shared_ptr<Renderer> renderer = _renderer;
        // An empty handler when nobody listens spares the renderer from sorting everything again
        // after each camera.
        renderer->SetCameraDrawnHandler(_endCameraRendering.HasObservers()
                ? [this](Camera& camera) { _endCameraRendering.OnNext(&camera); }
                : std::function<void(Camera&)>());
        renderer->DrawFrame(_loop);
        return;
    }
    if (!_endCameraRendering.HasObservers())
        return;
    // Held as ObjectPtr because a handler may destroy a camera later in the list; Get then gives
    // null and it is skipped.
    std::vector<ObjectPtr<Camera>> cameras;
    for (Camera* camera : Camera::InDrawOrder(_loop.Service<SceneRegistry>()))
        cameras.emplace_back(camera);
    for (const ObjectPtr<Camera>& camera : cameras)
        if (Camera* alive = camera.Get())
            _endCameraRendering.OnNext(alive);
}

} // namespace engine

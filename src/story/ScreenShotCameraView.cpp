/*
 * Listens for the end of each camera's rendering while enabled, and saves the screen when a path
 * is pending and the target camera has drawn. Disabling drops the subscription but not the path,
 * so a pending capture waits until the component is enabled again.
 */
#include "story/ScreenShotCameraView.h"

#include "framework/TamberLogger.h"

#include "engine/core/Node.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/render/RenderPipeline.h"
#include "engine/serial/Png.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace ostrel {

void ScreenShotCameraView::OnEnable()
{
    _registration = Loop().Service<engine::RenderPipeline>().EndCameraRendering().Subscribe(
        [this](engine::Camera* camera) { OnEndCameraRendering(*camera); });
}

void ScreenShotCameraView::OnDisable()
{
    if (_registration)
        _registration->Dispose();
    _registration.reset();
}

void ScreenShotCameraView::OnEndCameraRendering(engine::Camera& camera)
{
    if (!_screenShotSavedPath || &camera != _targetCamera.Get())
        return;
    // Clears the request before the work starts, so a save that fails is not tried again on the
    // next frame.
    std::string path = *std::exchange(_screenShotSavedPath, std::nullopt);
    auto& pipeline = Loop().Service<engine::RenderPipeline>();
    try {
        std::vector<uint8_t> png = engine::serial::Png::EncodeRgba8(
            uint32_t(pipeline.ScreenWidth()), uint32_t(pipeline.ScreenHeight()), pipeline.ReadScreenPixels());
        engine::WriteFileAtomically(path, png);
    } catch (const std::exception& error) {
        TamberLogger::LogError(std::string("The screenshot was not saved: ") + error.what());
    }
}

} // namespace ostrel

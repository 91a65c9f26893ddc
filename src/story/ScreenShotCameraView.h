#pragma once

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/IDisposable.h"

#include <optional>
#include <string>

namespace ostrel {

// Takes the share screenshot: once a capture is asked for, the next time its target camera
// (the story dialog's window camera, known by identity) has drawn, the screen is written to
// the path as a PNG, atomically, so a reader never meets half a file. One request makes one
// file; a write that fails is logged and leaves no file.
class ScreenShotCameraView final : public engine::Component {
public:
    // Set by the template.
    void SetTargetCamera(engine::Camera* camera) { _targetCamera = camera; }
    engine::Camera* TargetCamera() const { return _targetCamera.Get(); }

    // Replaces a capture still pending.
    void TakeScreenShot(std::string path) { _screenShotSavedPath = std::move(path); }
    // Drops a capture still pending.
    void CancelScreenShot() { _screenShotSavedPath.reset(); }
    bool IsCapturePending() const { return _screenShotSavedPath.has_value(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEndCameraRendering(engine::Camera& camera);

    std::optional<std::string> _screenShotSavedPath;
    engine::ObjectPtr<engine::Camera> _targetCamera;
    engine::DisposablePtr _registration;
};

} // namespace ostrel

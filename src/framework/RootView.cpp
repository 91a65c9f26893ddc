#include "framework/RootView.h"

#include "framework/CameraStackingManager.h"

#include "engine/rx/Never.h"

namespace ostrel {

engine::Observable<engine::Unit> RootView::BackButtonEvent() const
{
    if (!_backButton)
        return engine::Never<engine::Unit>();
    return _backButton->OnClickAsObservable();
}

engine::Task<void> RootView::AppearAsync()
{
    if (engine::Camera* camera = BaseCameraData())
        CameraStackingManager::Instance(Loop()).SwitchBaseCamera(camera);
    Loop().Service<engine::SceneManager>().SetActiveScene(Scene());
    GetNode().SetActive(true);
    return engine::Task<void>::CompletedTask();
}

void RootView::Dispose()
{
    GetNode().SetActive(false);
    engine::Scene& scene = Scene();
    if (scene.IsLoaded() && !scene.IsPersistent())
        Loop().Service<engine::SceneManager>().UnloadSceneAsync(scene.shared_from_this()).Forget();
}

} // namespace ostrel

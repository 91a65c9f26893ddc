/*
 * Loads, shows and unloads the scene that belongs to a root view. Loading yields the scene object
 * itself, because a name alone can't tell apart two loaded copies of the same scene.
 */
#include "framework/RootView.h"

#include "framework/CameraStackingManager.h"

#include "engine/rx/Never.h"

namespace ostrel {

engine::Observable<engine::Unit> RootView::BackButtonEvent() const
{
    // A stream that never fires lets callers subscribe without asking whether the screen has a
    // back button.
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

engine::Task<std::shared_ptr<engine::Scene>> RootView::LoadSceneAdditiveAsync(
    engine::SceneManager& scenes, const std::string& sceneName)
{
    // Loads are carried out in order and each completes right after its scene is announced,
    // so the last announcement before this load resumes is its own scene.
    auto last = std::make_shared<std::shared_ptr<engine::Scene>>();
    // Subscribed before the load is requested, so its announcement can't be missed. The shared
    // cell is owned by both the handler and this coroutine.
    engine::DisposablePtr watch
        = scenes.SceneLoaded().Subscribe([last](const engine::SceneLoadedEvent& loaded) { *last = loaded.scene; });
    engine::Task<void> load = scenes.LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    co_await std::move(load);
    // Stopped right after the load resumes, so a later load can't overwrite the scene found.
    watch->Dispose();
    if (!*last || (*last)->Name() != sceneName)
        throw std::logic_error("the scene \"" + sceneName + "\" was loaded but not announced");
    co_return *last;
}

void RootView::Dispose()
{
    GetNode().SetActive(false);
    engine::Scene& scene = Scene();
    // A persistent scene stays loaded, and one that is already unloaded isn't unloaded again.
    if (scene.IsLoaded() && !scene.IsPersistent())
        Loop().Service<engine::SceneManager>().UnloadSceneAsync(scene.shared_from_this()).Forget();
}

} // namespace ostrel

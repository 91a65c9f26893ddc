#pragma once

#include "framework/PresenterType.h"
#include "framework/View.h"

#include "engine/async/Unit.h"
#include "engine/core/Camera.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/rx/Observable.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel {

// The name of a root view class's scene: its SceneName member, inherited like PrefabPath.
template <class T> std::optional<std::string> GetSceneName()
{
    if constexpr (requires { T::SceneName; })
        return std::string(T::SceneName);
    else
        return std::nullopt;
}

// The view of a root screen: a whole scene of its own, loaded beside the scenes already
// loaded and unloaded when the view is disposed. A root view class may name the presenter
// that drives it by overriding RootPresenterAttribute.
class RootView : public View {
public:
    // The root presenter class that drives this view, if the class names one.
    virtual std::optional<PresenterType> RootPresenterAttribute() const { return std::nullopt; }

    engine::Scene& Scene() const { return GetNode().GetScene(); }
    virtual engine::Camera* BaseCameraData() const { return _baseCameraData.Get(); }
    // The back button's clicks; never fires without a back button.
    virtual engine::Observable<engine::Unit> BackButtonEvent() const;

    // Set by the scene that holds the view.
    void SetBackButton(engine::Button* button) { _backButton = button; }
    void SetBaseCameraData(engine::Camera* camera) { _baseCameraData = camera; }

    // Switches to the base camera, makes the view's scene active and shows the object.
    engine::Task<void> AppearAsync() override;
    // Hides the object and starts unloading the scene without waiting for it.
    void Dispose() override;

    // Loads T's scene beside the loaded ones and yields its T from the scene this load made
    // (never another copy of the same scene), which becomes the active scene. Null for a class
    // without a scene; a scene holding no active T fails.
    template <class T> static engine::Task<T*> InstantiateWithSceneAsync();

private:
    // Loads the scene beside the loaded ones and yields that very scene, also when other
    // loads of the same name run meanwhile.
    static engine::Task<std::shared_ptr<engine::Scene>> LoadSceneAdditiveAsync(
        engine::SceneManager& scenes, const std::string& sceneName);

    engine::ObjectPtr<engine::Button> _backButton;
    engine::ObjectPtr<engine::Camera> _baseCameraData;
};

template <class T> engine::Task<T*> RootView::InstantiateWithSceneAsync()
{
    std::optional<std::string> sceneName = GetSceneName<T>();
    if (!sceneName)
        co_return nullptr;
    engine::SceneManager& scenes = engine::SceneManager::Current();
    std::shared_ptr<engine::Scene> loaded = co_await LoadSceneAdditiveAsync(scenes, *sceneName);
    for (T* view : loaded->Registry().template FindAllActive<T>()) {
        if (&view->GetNode().GetScene() == loaded.get()) {
            scenes.SetActiveScene(*loaded);
            co_return view;
        }
    }
    throw std::runtime_error("the scene \"" + *sceneName + "\" holds no active view of its class");
}

} // namespace ostrel

/*
 * Builds the black cover and plays its fades. The object is active from the start of AppearAsync
 * to the end of DisappearAsync; without an animator both skip the wait.
 */
#include "framework/UiTransitionView.h"

#include "framework/AnimatorExitNotifier.h"

#include "engine/core/SceneRegistry.h"

#include <stdexcept>

namespace ostrel {

engine::Task<UiTransitionView*> UiTransitionView::LoadAsync()
{
    UiTransitionView* view = co_await InstantiateWithPrefabAsync<UiTransitionView>();
    // Null when the template's root object carries no UiTransitionView.
    if (!view)
        throw std::runtime_error(
            std::string("the template \"") + std::string(PrefabPath) + "\" has no transition view");
    view->Initialize();
    engine::KeepAcrossScenes(view->GetNode());
    co_return view;
}

engine::Task<void> UiTransitionView::AppearAsync()
{
    engine::ObjectPtr<UiTransitionView> self = this;
    GetNode().SetActive(true);
    if (_animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(AppearAnimation));
}

engine::Task<void> UiTransitionView::DisappearAsync()
{
    engine::ObjectPtr<UiTransitionView> self = this;
    if (_animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(DisappearAnimation));
    // The view may have been destroyed while the fade was awaited, and its node must not be
    // touched then.
    if (self)
        GetNode().SetActive(false);
}

} // namespace ostrel

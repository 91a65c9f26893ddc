/*
 * Builds the volume dialog from its prefab and ties its slider to the music player: the current
 * rate is read once at set-up, and later slider moves are written back. LoadAsync checks the parts
 * before it calls Initialize, which dereferences them.
 */
#include "story/StorySettingDialogView.h"

#include "sound/BgmManager.h"

#include "engine/rx/AddTo.h"
#include "engine/rx/Merge.h"

#include <stdexcept>
#include <string>

namespace ostrel {

engine::Task<StorySettingDialogView*> StorySettingDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<StorySettingDialogView>();
    if (!view)
        throw std::runtime_error(
            std::string("the template \"") + std::string(PrefabPath) + "\" has no story setting view");
    if (!view->_closeButton || !view->_closePointerDownTrigger || !view->_volumeSlider)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" lacks a part");
    view->Initialize();
    co_return view;
}

void StorySettingDialogView::SetParts(const Parts& parts)
{
    _closeButton = parts.closeButton;
    _closePointerDownTrigger = parts.closePointerDownTrigger;
    _volumeSlider = parts.volumeSlider;
}

void StorySettingDialogView::Initialize()
{
    // Set without notifying and before the subscription below, so that showing the current rate
    // does not write it back to the player.
    if (BgmManager* bgm = BgmManager::Instance())
        _volumeSlider->SetValueWithoutNotify(bgm->CurrentVolumeRate());
    engine::AddTo(_volumeSlider->OnValueChangedAsObservable().Subscribe([](float value) {
        // Looked up on each change, so the handler keeps no pointer to a player across calls.
        if (BgmManager* bgm = BgmManager::Instance())
            bgm->SetCurrentVolumeRate(value);
    }),
        GetNode());
    DialogView::Initialize();
}

engine::Observable<engine::Unit> StorySettingDialogView::CloseEvent() const
{
    return engine::Merge(
        _closeButton->OnClickObservable(), _closePointerDownTrigger->OnPointerDownAsObservable().AsUnitObservable());
}

} // namespace ostrel

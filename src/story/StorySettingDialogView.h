#pragma once

#include "framework/ButtonView.h"
#include "framework/DialogView.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Slider.h"

#include <string_view>

namespace ostrel {

// One slider over the music player's volume rate, set directly and not stored.
class StorySettingDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StorySettingDialogView";

    struct Parts {
        ButtonView* closeButton = nullptr;
        engine::PointerDownTrigger* closePointerDownTrigger = nullptr;
        engine::Slider* volumeSlider = nullptr;
    };

    // Made from the template and initialised.
    static engine::Task<StorySettingDialogView*> LoadAsync();

    // The slider shows the music player's rate and sets it as it moves; then hidden until
    // shown. Without a music player the slider changes nothing.
    void Initialize() override;

    engine::Slider& VolumeSlider() const { return *_volumeSlider; }
    // The close button's clicks and touches going down outside the window.
    engine::Observable<engine::Unit> CloseEvent() const;

    // Set by the template; every part is required.
    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<engine::PointerDownTrigger> _closePointerDownTrigger;
    engine::ObjectPtr<engine::Slider> _volumeSlider;
};

} // namespace ostrel

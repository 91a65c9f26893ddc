#pragma once

#include "framework/ButtonView.h"
#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"

#include <string_view>

namespace ostrel {

// The story menu: a toggle area that opens and closes it, and the share, skip, settings, log
// and hide-UI buttons. Enabled again after being hidden, it comes back open or closed as it
// was left.
class StoryPlayMenuView final : public View {
public:
    static constexpr std::string_view OpenAnimationName = "Story_Menu_open";
    static constexpr std::string_view CloseAnimationName = "Story_Menu_close";

    struct Parts {
        engine::PointerDownTrigger* menuPointerDown = nullptr;
        engine::Animator* animator = nullptr;
        ButtonView* shareButton = nullptr;
        ButtonView* skipButton = nullptr;
        ButtonView* settingButton = nullptr;
        ButtonView* logButton = nullptr;
        ButtonView* hideUiButton = nullptr;
    };

    engine::Observable<engine::Unit> PointerDownEvent() const;
    engine::Observable<engine::Unit> ShareButtonEvent() const { return _shareButton->OnClickObservable(); }
    engine::Observable<engine::Unit> SkipButtonEvent() const { return _skipButton->OnClickObservable(); }
    engine::Observable<engine::Unit> SettingButtonEvent() const { return _settingButton->OnClickObservable(); }
    engine::Observable<engine::Unit> LogButtonEvent() const { return _logButton->OnClickObservable(); }
    engine::Observable<engine::Unit> HideUiButtonEvent() const { return _hideUiButton->OnClickObservable(); }

    bool IsOpen() const { return _isOpen; }
    // Plays the open or the close animation.
    void SetIsOpen(bool isOpen);

    // Set by the template, which adds the animator before the view; every part is required.
    void SetParts(const Parts& parts);
    bool HasAllParts() const;

protected:
    void OnEnable() override;

private:
    engine::ObjectPtr<engine::PointerDownTrigger> _menuPointerDown;
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<ButtonView> _shareButton;
    engine::ObjectPtr<ButtonView> _skipButton;
    engine::ObjectPtr<ButtonView> _settingButton;
    engine::ObjectPtr<ButtonView> _logButton;
    engine::ObjectPtr<ButtonView> _hideUiButton;
    bool _isOpen = false;
};

} // namespace ostrel

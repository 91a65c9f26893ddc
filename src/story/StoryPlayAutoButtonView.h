#pragma once

#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"

#include <string_view>

namespace ostrel {

// The auto-mode button: it shows whether auto mode is on, also after being hidden and shown.
class StoryPlayAutoButtonView final : public View {
public:
    static constexpr std::string_view OnAnimationName = "Story_AutoButton_tap";
    static constexpr std::string_view OffAnimationName = "Story_AutoButton_default";

    engine::Observable<engine::Unit> PointerDownEvent() const;

    bool IsAuto() const { return _isAuto; }
    void SetIsAuto(bool isAuto);

    // Set by the template, which adds the animator before the view; both are required.
    void SetParts(engine::PointerDownTrigger* pointerDown, engine::Animator* animator);
    bool HasAllParts() const { return _pointerDown && _animator; }

protected:
    void OnEnable() override { ResetAnimation(); }

private:
    void ResetAnimation();

    bool _isAuto = false;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel

/*
 * Pairs a press trigger with an animator for one tab. The selected state is kept in the animator's
 * bool parameter and not in a field, so SetSelected and Selected agree by using the same hash.
 */
#pragma once

#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"

#include <string_view>

namespace ostrel {

// One tab of the gallery's strip; it reacts to the press itself.
class GalleryTabView final : public View {
public:
    static constexpr std::string_view SelectedParameter = "Selected";
    static int SelectedAnimatorHash() { return engine::Animator::StringToHash(SelectedParameter); }

    // Reports the press without changing the selected state; the owner does that through
    // SetSelected.
    engine::Observable<engine::Unit> OnClickAsObservable() const
    {
        return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
    }
    void SetSelected(bool selected) { _animator->SetBool(SelectedAnimatorHash(), selected); }
    // Reads the parameter back, so it gives the state last set even while a transition is still
    // playing.
    bool Selected() const { return _animator->GetBool(SelectedAnimatorHash()); }

    // Set by the template.
    void SetParts(engine::PointerDownTrigger* pointerDown, engine::Animator* animator)
    {
        _pointerDown = pointerDown;
        _animator = animator;
    }

private:
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel

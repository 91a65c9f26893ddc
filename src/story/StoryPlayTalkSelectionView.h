#pragma once

#include "framework/View.h"

#include "masterdata/records/MasterTalkSelection.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace ostrel {

// One option button of a talk-selection list: its text, drawn dim and deaf when it may not be
// chosen, and marked when it was chosen in an earlier reading.
class StoryPlayTalkSelectionView final : public View {
public:
    static constexpr std::string_view SelectAnimationName = "Story_ChoicesButton_choiced";
    static constexpr float NotSelectableAlpha = 0.5f;

    // The background, the label and the canvas group may be absent; the rest is required.
    struct Parts {
        engine::Image* bg = nullptr;
        engine::Text* text = nullptr;
        engine::PointerDownTrigger* pointerDown = nullptr;
        engine::Node* selected = nullptr;
        engine::Animator* animator = nullptr;
        engine::CanvasGroup* canvasGroup = nullptr;
    };

    // One value per pointer down on the button, while it may be chosen.
    engine::Observable<engine::Unit> ClickEvent() const;

    // `selected`: chosen in an earlier reading; `selectable`: may be chosen now. Either makes
    // the button react.
    void Set(const MasterTalkSelection& selection, bool selected, bool selectable);
    engine::Task<void> PlaySelectAnimationAsync();

    void SetParts(const Parts& parts);
    bool HasRequiredParts() const { return _pointerDown && _selected && _animator; }

private:
    engine::ObjectPtr<engine::Image> _bg;
    engine::ObjectPtr<engine::Text> _text;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    engine::ObjectPtr<engine::Node> _selected;
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<engine::CanvasGroup> _canvasGroup;
};

} // namespace ostrel

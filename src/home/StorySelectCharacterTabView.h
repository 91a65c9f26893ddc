#pragma once

#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace ostrel {

class StorySelectChapterModel;

// A chapter's tab: its round icon, name and read percentage once a story of it is unlocked;
// blank and untouchable before.
class StorySelectCharacterTabView final : public View {
public:
    static constexpr const char* SelectedParameter = "Selected";

    // The ceiling of read × 100 ÷ total in single precision, within 0 and 100; a chapter without
    // stories reads 0.
    static int32_t ReadPercentage(int32_t read, int32_t total);
    // "{0}%".
    static std::string PercentText(int32_t percent) { return std::to_string(percent) + "%"; }

    engine::Observable<engine::Unit> OnClickAsObservable() const
    {
        return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
    }
    void Set(const StorySelectChapterModel& chapter, bool selected, const IAssetMap& assetMap);
    void UpdatePercentage(const StorySelectChapterModel& chapter);
    void SetSelected(bool selected);

    void SetParts(engine::Image* image, engine::Text* name, engine::Text* percentage,
        engine::PointerDownTrigger* pointerDown, engine::Animator* animator);

private:
    engine::ObjectPtr<engine::Image> _image;
    engine::ObjectPtr<engine::Text> _name;
    engine::ObjectPtr<engine::Text> _percentage;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel

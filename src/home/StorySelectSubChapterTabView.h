/*
 * Wraps the layout element, text and press trigger of one tab. SetParts stores them and has to
 * come before Set or PointerDownEvent, which dereference them. The list view then calls Set at
 * each redraw and turns presses into a sub-chapter index.
 */
#pragma once

#include "framework/View.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

class StorySelectSubChapterModel;

// A sub-chapter's tab above the story list: its subtitle with the stories read, as wide as it
// has stories.
class StorySelectSubChapterTabView final : public View {
public:
    // "{0} ({1}/{2})".
    static std::string TabText(std::string_view subTitle, int32_t read, int32_t count);

    // Fires on the press itself, without waiting for the release, and drops the pointer data, as
    // the listener needs only the signal.
    engine::Observable<engine::Unit> PointerDownEvent() const
    {
        return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
    }
    void Set(const StorySelectSubChapterModel& subChapter, float width);

    void SetParts(
        engine::LayoutElement* layoutElement, engine::Text* storyNameAndCount, engine::PointerDownTrigger* pointerDown)
    {
        _layoutElement = layoutElement;
        _storyNameAndCount = storyNameAndCount;
        _pointerDown = pointerDown;
    }

private:
    engine::ObjectPtr<engine::LayoutElement> _layoutElement;
    engine::ObjectPtr<engine::Text> _storyNameAndCount;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
};

} // namespace ostrel

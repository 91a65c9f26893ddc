#pragma once

#include "framework/View.h"

#include "masterdata/records/MasterSubChapter.h"

#include "engine/core/ObjectPtr.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace ostrel {

// The header cell of a sub-chapter in the story list: its subtitle, and its title once one of
// its stories is unlocked.
class StorySelectStoryChapterCellView final : public View {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StorySelectStoryChapterCellView";
    static constexpr const char* LockedText = "？？？";

    void Initialize(const MasterSubChapter& subChapter, bool unlocked);

    void SetParts(engine::Text* chapterName, engine::Text* title)
    {
        _chapterName = chapterName;
        _title = title;
    }

private:
    engine::ObjectPtr<engine::Text> _chapterName;
    engine::ObjectPtr<engine::Text> _title;
};

} // namespace ostrel

#pragma once

#include "masterdata/records/MasterDictionaryWord.h"

#include "framework/View.h"

#include "engine/core/ObjectPtr.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

#include <string>

namespace ostrel {

// A card after a log entry for one dictionary word linked in it: the word with its reading, and
// its description.
class StoryLogDialogTipsView final : public View {
public:
    void Set(const MasterDictionaryWord& word);

    // "[" word "]（" reading "）".
    static std::string WordLabel(const MasterDictionaryWord& word);
    // The two characters backslash and n become line breaks.
    static std::string DescriptionLabel(const MasterDictionaryWord& word);

    engine::Text* Word() const { return _word.Get(); }
    engine::Text* Description() const { return _description.Get(); }

    // Set by the template.
    void SetParts(engine::Text& word, engine::Text& description, engine::LayoutElement& layout)
    {
        _word = word;
        _description = description;
        _layout = layout;
    }

private:
    engine::ObjectPtr<engine::Text> _word;
    engine::ObjectPtr<engine::Text> _description;
    engine::ObjectPtr<engine::LayoutElement> _layout;
};

} // namespace ostrel

#pragma once

#include "framework/View.h"

#include "engine/core/ObjectPtr.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

#include <string>

namespace ostrel {

// A log entry of narration: the message alone.
class StoryLogDialogMonologueView final : public View {
public:
    void Set(const std::string& message);

    engine::Text* MessageText() const { return _text.Get(); }

    // Set by the template.
    void SetParts(engine::Text& text, engine::LayoutElement& layout)
    {
        _text = text;
        _layout = layout;
    }

private:
    engine::ObjectPtr<engine::Text> _text;
    engine::ObjectPtr<engine::LayoutElement> _layout;
};

} // namespace ostrel

#pragma once

#include "framework/View.h"

#include "engine/assets/Sprite.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace ostrel {

// A log entry of speech: the message under the speaker's name, beside the speaker's round icon
// when the speaker has one.
class StoryLogDialogSerifView final : public View {
public:
    // A null icon hides the icon's object.
    void Set(const std::string& message, const std::string& speaker, std::shared_ptr<const engine::Sprite> icon);

    engine::Text* MessageText() const { return _text.Get(); }
    engine::Image* Icon() const { return _icon.Get(); }
    engine::Text* Speaker() const { return _speaker.Get(); }

    // Set by the template.
    struct Parts {
        engine::Text* text = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* speaker = nullptr;
        engine::LayoutElement* layout = nullptr;
    };
    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Text> _text;
    engine::ObjectPtr<engine::Image> _icon;
    engine::ObjectPtr<engine::Text> _speaker;
    engine::ObjectPtr<engine::LayoutElement> _layout;
};

} // namespace ostrel

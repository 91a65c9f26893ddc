#pragma once

#include "story/CharacterView.h"

#include "masterdata/scenario/CharacterContent.h"

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/Color.h"

#include <optional>

namespace ostrel {

// The three character slots of the stage.
class CharactersView final : public engine::Component {
public:
    // Updates the slots that get a content, centre, left and right at the same time, and
    // completes when all have finished.
    engine::Task<void> SetCharacterAsync(std::optional<CharacterContent> centerContent,
        std::optional<CharacterContent> leftContent, std::optional<CharacterContent> rightContent, bool useFadeOut);
    // The tint of all three.
    void SetColor(engine::Color color);

    CharacterView* LeftCharacter() const { return _leftCharacter.Get(); }
    CharacterView* CenterCharacter() const { return _centerCharacter.Get(); }
    CharacterView* RightCharacter() const { return _rightCharacter.Get(); }

    // Set by the template.
    void SetCharacters(CharacterView& left, CharacterView& center, CharacterView& right)
    {
        _leftCharacter = left;
        _centerCharacter = center;
        _rightCharacter = right;
    }

private:
    engine::ObjectPtr<CharacterView> _leftCharacter;
    engine::ObjectPtr<CharacterView> _centerCharacter;
    engine::ObjectPtr<CharacterView> _rightCharacter;
};

} // namespace ostrel

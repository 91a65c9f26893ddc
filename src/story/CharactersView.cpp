/*
 * Passes each stage slot its new content or tint, skipping slots that are not set.
 */
#include "story/CharactersView.h"

#include "engine/async/WhenAll.h"

#include <vector>

namespace ostrel {

engine::Task<void> CharactersView::SetCharacterAsync(std::optional<CharacterContent> centerContent,
    std::optional<CharacterContent> leftContent, std::optional<CharacterContent> rightContent, bool useFadeOut)
{
    std::vector<engine::Task<void>> updates;
    // Pointers to the by-value parameters let the loop move each content out, since the elements
    // of an initializer list are const. An unset slot or an absent content adds no task.
    for (auto [slot, content] : {std::pair {_centerCharacter.Get(), &centerContent},
             std::pair {_leftCharacter.Get(), &leftContent}, std::pair {_rightCharacter.Get(), &rightContent}})
        if (slot && *content)
            updates.push_back(slot->UpdateAssetAsync(std::move(**content), useFadeOut));
    co_await engine::WhenAll(std::move(updates));
}

void CharactersView::SetColor(engine::Color color)
{
    for (CharacterView* slot : {_centerCharacter.Get(), _leftCharacter.Get(), _rightCharacter.Get()})
        if (slot)
            slot->SetColor(color);
}

} // namespace ostrel

/*
 * Changes the picture in a slot and runs fades only when the character's name differs from the
 * recorded one. The new name is recorded before the first wait; the old picture then fades out,
 * the sprites are swapped, and the new one fades in.
 */
#include "story/CharacterView.h"

#include "story/AnimatorStatePlayer.h"

#include "masterdata/scenario/Story.h"

#include "engine/core/Transform.h"

namespace ostrel {

void CharacterView::SetParts(const Parts& parts)
{
    _full = parts.full;
    _face = parts.face;
    _faceRoot = parts.faceRoot;
    _eye = parts.eye;
    _animator = parts.animator;
}

engine::Task<void> CharacterView::UpdateAssetAsync(CharacterContent content, bool useFadeOut)
{
    // The view may be destroyed during the fade-out, so this is tested before members are touched
    // again.
    engine::ObjectPtr<CharacterView> self(this);
    _content = content;
    const bool changes = _currentCharacter != content.CharacterName;
    // Going from an empty name to "A" is a change with nobody to remove, so only the fade-in runs.
    const bool wasEmpty = !_currentCharacter || _currentCharacter->empty();
    _currentCharacter = content.CharacterName;
    if (changes && !wasEmpty && _animator) {
        if (useFadeOut) {
            co_await AnimatorStatePlayer::PlayAsync(_animator, std::string(FadeOutState), {});
            if (!self)
                co_return;
        } else if (AnimatorStatePlayer::HasState(*_animator, FadeOutState)) {
            // Enters the state at its end, so the old picture goes without a wait.
            _animator->Play(FadeOutState, 0, 1.0f);
        }
    }
    // The recorded name and content are already updated here, while the old sprites stay assigned.
    if (content.AssetCode == Story::NullText)
        co_return;
    SetPictures(content);
    if (changes && _animator)
        co_await AnimatorStatePlayer::PlayAsync(_animator, std::string(FadeInState), {});
}

void CharacterView::SetPictures(const CharacterContent& content)
{
    if (_full)
        _full->SetSprite(content.FullImage);
    if (_faceRoot) {
        _faceRoot->SetActive(content.FaceImage != nullptr);
        if (content.FaceImage)
            _faceRoot->GetTransform().SetLocalPosition({content.FacePosition.x, content.FacePosition.y, 0.0f});
    }
    if (_face && content.FaceImage)
        _face->SetSprite(content.FaceImage);
    if (_eye) {
        _eye->GetNode().SetActive(content.EyeImage != nullptr);
        if (content.EyeImage)
            _eye->SetSprite(content.EyeImage);
    }
}

engine::Task<void> CharacterView::PlayAnimationAsync(std::string animationName, engine::CancellationToken token)
{
    // Forgets the character as soon as the animation is asked for, so even the same character
    // returning counts as a change and fades in.
    if (animationName == WarpFadeState)
        _currentCharacter.reset();
    return AnimatorStatePlayer::PlayAsync(_animator, std::move(animationName), std::move(token));
}

void CharacterView::SetColor(engine::Color color)
{
    for (engine::Image* image : {_full.Get(), _face.Get(), _eye.Get()})
        if (image)
            image->SetColor(color);
}

} // namespace ostrel

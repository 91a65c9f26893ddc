#pragma once

#include "masterdata/scenario/CharacterContent.h"

#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// One character picture: a full-body image with optional face and eye layers, faded in and out
// by its animator when the character standing there changes. The stage has three; the profile,
// gallery and name screens show one.
class CharacterView final : public View {
public:
    static constexpr std::string_view FadeOutState = "FadeOut";
    static constexpr std::string_view FadeInState = "FadeIn";
    // A field animation that takes the character away: the next one fades in without a
    // fade-out first.
    static constexpr std::string_view WarpFadeState = "WarpFade";

    // Shows the content. Another character (by CharacterName) fades the old one out first, when
    // there was one (animated with useFadeOut, else at once), then fades the new one in; the same
    // character with other pictures swaps them without a fade. A "null" content leaves the slot
    // empty. The fades are not cancellable.
    engine::Task<void> UpdateAssetAsync(CharacterContent content, bool useFadeOut);
    // Plays a state of the slot's animator to its end; the token ends the wait.
    engine::Task<void> PlayAnimationAsync(std::string animationName, engine::CancellationToken token);
    // A tint multiplied into the three pictures.
    void SetColor(engine::Color color);

    const CharacterContent& Content() const { return _content; }
    // The CharacterName of who stands in the slot; absent or empty when nobody does.
    const std::optional<std::string>& CurrentCharacter() const { return _currentCharacter; }

    // Set by the template; the animator may be absent.
    struct Parts {
        engine::Image* full = nullptr;
        engine::Image* face = nullptr;
        engine::Node* faceRoot = nullptr;
        engine::Image* eye = nullptr;
        engine::Animator* animator = nullptr;
    };
    void SetParts(const Parts& parts);
    engine::Image* Full() const { return _full.Get(); }
    engine::Image* Face() const { return _face.Get(); }
    engine::Node* FaceRoot() const { return _faceRoot.Get(); }
    engine::Image* Eye() const { return _eye.Get(); }
    engine::Animator* Animator() const { return _animator.Get(); }

private:
    void SetPictures(const CharacterContent& content);

    engine::ObjectPtr<engine::Image> _full;
    engine::ObjectPtr<engine::Image> _face;
    engine::ObjectPtr<engine::Node> _faceRoot;
    engine::ObjectPtr<engine::Image> _eye;
    CharacterContent _content;
    std::optional<std::string> _currentCharacter;
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel

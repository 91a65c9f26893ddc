#pragma once

#include "story/BackgroundView.h"
#include "story/CharactersView.h"
#include "story/FadeView.h"
#include "story/FieldView.h"
#include "story/FlashView.h"
#include "story/PlaceDisplayView.h"
#include "story/StoryNoticeDisplayView.h"
#include "story/StoryPlaySetting.h"
#include "story/TextContent.h"
#include "story/TextView.h"

#include "masterdata/scenario/Paragraph.h"

#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/async/Cancellation.h"
#include "engine/async/SharedTask.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/render/Volume.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

class MemoryDatabase;

// The stage of the story player: shows one scenario paragraph at a time in a fixed order:
// music, the paragraph's fade, the effects before the picture changes, background and the
// character change under the cover, the text window, the uncovering, place name and notice,
// sound effect, the typed text with the effects that run meanwhile, the reader's tap, and the
// after-tap effect. An empty cell changes nothing; "null" empties a slot, the background or the
// music.
class StoryPlayView final : public View {
public:
    // Effect keywords of the five effect cells; others pass through untouched.
    static constexpr std::string_view BeginRemindEffect = "BeginRemind";
    static constexpr std::string_view EndRemindEffect = "EndRemind";
    static constexpr std::string_view FieldAnimationEffect = "FieldAnimation";
    static constexpr std::string_view DeleteParticleEffectEffect = "DeleteParticleEffect";
    static constexpr std::string_view FlashEffect = "Flash";
    static constexpr std::string_view LeftTopNoticeAnimationEffect = "LeftTopNoticeAnimation";
    static constexpr std::string_view ParticleEffectEffect = "ParticleEffect";
    static constexpr std::string_view ShakeEffect = "Shake";
    // After-tap keywords, whose value is a fade string.
    static constexpr std::string_view FadeinWithoutUIEffect = "FadeinWithoutUI";
    static constexpr std::string_view FadeinEffect = "Fadein";
    static constexpr float FlashSeconds = 0.5f;
    static constexpr std::string_view EffectsPrefix = "Effects/";

    // One value per pointer down on the stage's tap area.
    engine::Observable<engine::Unit> TapScreenEvent() const;

    void Initialize(const IAssetMap& assetMap);
    // Empties the text window.
    void InitializeTextUI();
    // Stages one paragraph, as the scenario wrote it (empty cells are not carried over), and
    // completes after the reader's tap (or the auto wait) and the after-tap effect. The token
    // ends it with a cancellation at its next wait, and so do the effects it started; so does
    // the stage's destruction.
    engine::Task<void> ShowParagraphAsync(Paragraph paragraph, std::shared_ptr<StoryPlaySetting> setting,
        engine::CancellationToken token, std::shared_ptr<const IAssetMap> assetMap);

    // Creates the particle instance of a script code once, from the map's "Effects/" template.
    void CreateParticleEffect(const std::string& assetCode, const IAssetMap& assetMap);
    void DeleteParticleEffect(const std::string& assetCode);
    // The live instance of a script code, or null.
    engine::Node* ParticleEffect(const std::string& assetCode) const;

    BackgroundView* Background() const { return _backgroundView.Get(); }
    CharactersView* Characters() const { return _charactersView.Get(); }
    FadeView* FadeWithoutUIView() const { return _fadeWithoutUIView.Get(); }
    FadeView* FadeWithUIView() const { return _fadeWithUIView.Get(); }
    FlashView* Flash() const { return _flashView.Get(); }
    FieldView* Field() const { return _fieldView.Get(); }
    PlaceDisplayView* PlaceDisplay() const { return _placeDisplayView.Get(); }
    engine::PointerDownTrigger* TapScreenTrigger() const { return _tapScreenTrigger.Get(); }
    TextView* Text() const { return _textView.Get(); }
    engine::Volume* RemindEffectVolume() const { return _remindEffectVolume.Get(); }
    engine::Node* EffectRoot() const { return _effectRoot.Get(); }
    StoryNoticeDisplayView* LeftTopStoryNotice() const { return _leftTopStoryNoticeDisplayView.Get(); }

    // Set by the template.
    struct Parts {
        BackgroundView* backgroundView = nullptr;
        CharactersView* charactersView = nullptr;
        FadeView* fadeWithoutUIView = nullptr;
        FadeView* fadeWithUIView = nullptr;
        FlashView* flashView = nullptr;
        FieldView* fieldView = nullptr;
        PlaceDisplayView* placeDisplayView = nullptr;
        engine::PointerDownTrigger* tapScreenTrigger = nullptr;
        TextView* textView = nullptr;
        engine::Volume* remindEffectVolume = nullptr;
        engine::Node* effectRoot = nullptr;
        StoryNoticeDisplayView* leftTopStoryNoticeDisplayView = nullptr;
    };
    void SetParts(const Parts& parts);

protected:
    void OnDestroy() override;

private:
    engine::Task<void> FadeAsync(const Paragraph& paragraph, const TextContent& content,
        const std::shared_ptr<StoryPlaySetting>& setting, engine::CancellationToken token,
        const std::shared_ptr<const IAssetMap>& assetMap);
    engine::Task<void> AfterTapEffectAsync(const Paragraph& paragraph, engine::CancellationToken token);
    void PlayBgm(const std::optional<std::string>& bgm) const;
    engine::Task<void> ExecuteTextView(
        const TextContent& content, std::shared_ptr<StoryPlaySetting> setting, engine::CancellationToken token);
    void SetBackground(const std::string& background, const IAssetMap& assetMap) const;
    // The character change: starts at once, awaited by the next paragraph.
    engine::Task<void> UpdateCharacters(const Paragraph& paragraph, bool useFadeOut, const IAssetMap& assetMap) const;
    void ApplyPreEffect(const std::optional<std::string>& effect, const std::optional<std::string>& value,
        const engine::CancellationToken& token) const;
    void ApplyPostEffect(const std::optional<std::string>& effect, const std::optional<std::string>& value,
        const engine::CancellationToken& token, const IAssetMap& assetMap);
    void PlayFieldAnimation(const std::string& scriptCode, const engine::CancellationToken& token) const;

    engine::ObjectPtr<BackgroundView> _backgroundView;
    engine::ObjectPtr<CharactersView> _charactersView;
    engine::ObjectPtr<FadeView> _fadeWithoutUIView;
    engine::ObjectPtr<FadeView> _fadeWithUIView;
    engine::ObjectPtr<FlashView> _flashView;
    engine::ObjectPtr<FieldView> _fieldView;
    engine::ObjectPtr<PlaceDisplayView> _placeDisplayView;
    engine::ObjectPtr<engine::PointerDownTrigger> _tapScreenTrigger;
    engine::ObjectPtr<TextView> _textView;
    engine::ObjectPtr<engine::Volume> _remindEffectVolume;
    engine::ObjectPtr<engine::Node> _effectRoot;
    engine::ObjectPtr<StoryNoticeDisplayView> _leftTopStoryNoticeDisplayView;
    std::map<std::string, engine::ObjectPtr<engine::Node>> _effectInstances;
    engine::SharedTask _updateCharactersTask;
    // Cancelled when the stage goes, so that nothing it started outlives it.
    engine::CancellationTokenSource _lifetime;
};

} // namespace ostrel

/*
 * Plays one scenario paragraph as a chain of awaited steps. ShowParagraphAsync leads: FadeAsync
 * changes the picture between covering and uncovering, ExecuteTextView runs the text while the
 * post effects play, and AfterTapEffectAsync may cover the stage again. The character change is
 * kept in _updateCharactersTask, which links one paragraph to the next, and particle instances
 * stay in _effectInstances until a later effect deletes them. Views are tested before use, so a
 * stage without some of its parts skips those steps.
 */
#include "story/StoryPlayView.h"

#include "story/AnimatorStatePlayer.h"
#include "story/HtmlColor.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/scenario/Story.h"

#include "framework/TamberLogger.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObjectTemplate.h"

namespace ostrel {
namespace {

// A missing cell and an empty one count the same. The "null" keyword is not empty: it asks for
// something to be removed.
bool IsEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

// The pointer is borrowed and may be null, so callers test it before a table lookup.
const MemoryDatabase* Database()
{
    return MasterManager::Instance().Database().get();
}

// The values of a row's AnimationController that PlayFieldAnimation can route.
constexpr std::string_view FieldController = "Field";
constexpr std::string_view LeftCharacterController = "LeftCharacter";
constexpr std::string_view CenterCharacterController = "CenterCharacter";
constexpr std::string_view RightCharacterController = "RightCharacter";

// Null covers both a missing database and an unknown code, so callers need just one test.
const MasterStoryFieldAnimation* FindFieldAnimation(const std::string& scriptCode)
{
    const MemoryDatabase* database = Database();
    const MasterStoryFieldAnimation* row = nullptr;
    if (!database || !database->MasterStoryFieldAnimationTable().TryFindByScriptCode(TextKey(scriptCode), row))
        return nullptr;
    return row;
}

} // namespace

void StoryPlayView::SetParts(const Parts& parts)
{
    _backgroundView = parts.backgroundView;
    _charactersView = parts.charactersView;
    _fadeWithoutUIView = parts.fadeWithoutUIView;
    _fadeWithUIView = parts.fadeWithUIView;
    _flashView = parts.flashView;
    _fieldView = parts.fieldView;
    _placeDisplayView = parts.placeDisplayView;
    _tapScreenTrigger = parts.tapScreenTrigger;
    _textView = parts.textView;
    _remindEffectVolume = parts.remindEffectVolume;
    _effectRoot = parts.effectRoot;
    _leftTopStoryNoticeDisplayView = parts.leftTopStoryNoticeDisplayView;
}

engine::Observable<engine::Unit> StoryPlayView::TapScreenEvent() const
{
    if (!_tapScreenTrigger)
        return {};
    return _tapScreenTrigger->OnPointerDownAsObservable().AsUnitObservable();
}

void StoryPlayView::Initialize(const IAssetMap& assetMap)
{
    // The text view needs the stream of taps, so without the trigger it isn't initialized at all.
    if (_textView && _tapScreenTrigger)
        _textView->Initialize(_tapScreenTrigger->OnPointerDownAsObservable(), assetMap);
}

void StoryPlayView::InitializeTextUI()
{
    if (_textView)
        _textView->InitializeUI();
}

engine::Task<void> StoryPlayView::ShowParagraphAsync(Paragraph paragraph, std::shared_ptr<StoryPlaySetting> setting,
    engine::CancellationToken token, std::shared_ptr<const IAssetMap> assetMap)
{
    // The stage may be destroyed during a wait, so self is tested after it before members are
    // touched again.
    engine::ObjectPtr<StoryPlayView> self(this);
    // Every wait of the paragraph, and every effect it starts, ends with the stage as well.
    const engine::CancellationToken paragraphToken
        = engine::CancellationTokenSource::CreateLinked(token, _lifetime.Token()).Token();
    PlayBgm(paragraph.Bgm);
    // Every paragraph starts with the field in its default state, so a field animation or shake of
    // the paragraph before doesn't carry over.
    if (_fieldView)
        AnimatorStatePlayer::Start(_fieldView->AnimatorHandle(), std::string(FieldView::DefaultState), paragraphToken);
    // Content and paragraph live in this coroutine's frame. The steps below take them by
    // reference, which holds because each step is awaited before the frame ends.
    const TextContent content(paragraph);
    co_await FadeAsync(paragraph, content, setting, paragraphToken, assetMap);
    // A paragraph left during its fade starts neither its sound nor its effects.
    paragraphToken.ThrowIfCancellationRequested();
    if (!self)
        co_return;
    if (!IsEmpty(paragraph.Se))
        SeManager::Play(*paragraph.Se, *assetMap);
    // The task is kept and awaited only after the effects have been started, so that text and
    // effects run side by side.
    engine::Task<void> text = ExecuteTextView(content, setting, paragraphToken);
    // Cells are applied in order, and the order matters: DeleteParticleEffect followed by
    // ParticleEffect with the same code gives a fresh instance, while the reverse keeps the old
    // one and then removes it.
    ApplyPostEffect(paragraph.Effect1, paragraph.Effect1Value, paragraphToken, *assetMap);
    ApplyPostEffect(paragraph.Effect2, paragraph.Effect2Value, paragraphToken, *assetMap);
    ApplyPostEffect(paragraph.Effect3, paragraph.Effect3Value, paragraphToken, *assetMap);
    ApplyPostEffect(paragraph.Effect4, paragraph.Effect4Value, paragraphToken, *assetMap);
    ApplyPostEffect(paragraph.Effect5, paragraph.Effect5Value, paragraphToken, *assetMap);
    co_await std::move(text);
    if (!self)
        co_return;
    co_await AfterTapEffectAsync(paragraph, paragraphToken);
}

engine::Task<void> StoryPlayView::FadeAsync(const Paragraph& paragraph, const TextContent& content,
    const std::shared_ptr<StoryPlaySetting>& setting, engine::CancellationToken token,
    const std::shared_ptr<const IAssetMap>& assetMap)
{
    engine::ObjectPtr<StoryPlayView> self(this);
    engine::FrameLoop& loop = Loop();
    // Outside auto mode the previous character change ends before this paragraph covers.
    if (!setting->IsAuto && _updateCharactersTask.IsValid()) {
        // This wait takes no token, so a cancellation is noticed only once the character change
        // has ended.
        co_await _updateCharactersTask.WaitAsync();
        if (!self)
            co_return;
    }
    if (_fadeWithUIView) {
        co_await _fadeWithUIView->FadeIn(paragraph.FadeType, token);
        if (!self)
            co_return;
    }
    // A cancelled paragraph leaves the picture as it was. The plain return is enough, since
    // ShowParagraphAsync checks the same token next and throws.
    if (token.IsCancellationRequested())
        co_return;
    // Pre effects come before the background and the characters change, while the cover is up if
    // the paragraph has a fade.
    ApplyPreEffect(paragraph.Effect1, paragraph.Effect1Value, token);
    ApplyPreEffect(paragraph.Effect2, paragraph.Effect2Value, token);
    ApplyPreEffect(paragraph.Effect3, paragraph.Effect3Value, token);
    ApplyPreEffect(paragraph.Effect4, paragraph.Effect4Value, token);
    ApplyPreEffect(paragraph.Effect5, paragraph.Effect5Value, token);
    if (!IsEmpty(paragraph.Background))
        SetBackground(*paragraph.Background, *assetMap);
    // The task is stored, not awaited, so the paragraph goes on while the characters change. A
    // paragraph with no FadeType passes true for useFadeOut, one with a FadeType passes false.
    // SetBackground has already run, so a new tint is set before the new characters come.
    _updateCharactersTask = engine::SharedTask(UpdateCharacters(paragraph, IsEmpty(paragraph.FadeType), *assetMap));
    if (setting->PauseFirstFlame) {
        // The lambda holds its own shared pointer, which keeps the setting alive for as long as
        // the condition is polled.
        auto resumed = [setting] { return !setting->PauseFirstFlame; };
        co_await engine::WaitUntil(loop, resumed, token);
        if (!self)
            co_return;
    }
    // With a place name the window is only emptied here and gets its content after the place
    // display. Otherwise it is set up now, before the uncovering.
    const bool hasPlace = !IsEmpty(paragraph.Place);
    if (_textView) {
        if (hasPlace)
            _textView->InitializeUI();
        else
            _textView->SetupUI(content, *assetMap);
    }
    if (_fadeWithUIView) {
        co_await _fadeWithUIView->FadeOut(paragraph.FadeType, token);
        if (!self)
            co_return;
    }
    if (!setting->NoticeTitle.empty()) {
        if (_leftTopStoryNoticeDisplayView)
            _leftTopStoryNoticeDisplayView->SetTextAndPlayAnimationAsync(setting->NoticeTitle, token).Forget();
        // Emptied even when there is no notice view, so an old title can't turn up in a later
        // paragraph.
        setting->NoticeTitle.clear();
    }
    if (!hasPlace)
        co_return;
    // Held as an ObjectPtr because it is used again after the place display's wait, when the group
    // may be gone.
    engine::ObjectPtr<engine::CanvasGroup> windowBackground
        = _textView ? _textView->TextBackgroundCanvasGroup() : nullptr;
    if (windowBackground)
        windowBackground->SetAlpha(0.0f);
    if (_placeDisplayView) {
        co_await _placeDisplayView->ShowAsync(*paragraph.Place, setting->IsAuto);
        if (!self)
            co_return;
    }
    // The content goes in while the window's background is still at alpha 0; only then is the
    // background brought back to 1.
    if (_textView)
        _textView->SetupUI(content, *assetMap);
    if (windowBackground)
        windowBackground->SetAlpha(1.0f);
}

engine::Task<void> StoryPlayView::ExecuteTextView(
    const TextContent& content, std::shared_ptr<StoryPlaySetting> setting, engine::CancellationToken token)
{
    // A paragraph without a message has no text to wait for, so ShowParagraphAsync goes straight
    // on to the after-tap effect.
    if (content.Message.empty() || !_textView)
        return engine::Task<void>::CompletedTask();
    return _textView->Execute(content, std::move(setting), std::move(token));
}

engine::Task<void> StoryPlayView::AfterTapEffectAsync(const Paragraph& paragraph, engine::CancellationToken token)
{
    FadeView* cover = nullptr;
    if (paragraph.AfterTapEffect == FadeinWithoutUIEffect)
        cover = _fadeWithoutUIView.Get();
    else if (paragraph.AfterTapEffect == FadeinEffect)
        cover = _fadeWithUIView.Get();
    // Any other keyword, an empty cell or a missing fade view ends the paragraph at once. What is
    // chosen here only covers the stage; this step never uncovers it.
    if (!cover)
        return engine::Task<void>::CompletedTask();
    return cover->FadeIn(paragraph.AfterTapEffectValue, std::move(token));
}

void StoryPlayView::PlayBgm(const std::optional<std::string>& bgm) const
{
    BgmManager* manager = BgmManager::Instance();
    if (IsEmpty(bgm) || !manager)
        return;
    if (*bgm == Story::NullText) {
        manager->Stop();
        return;
    }
    // The music paused for the title animation is already "playing": switching to it would
    // change nothing and leave it paused.
    const MemoryDatabase* database = Database();
    const MasterBgm* row = nullptr;
    // The cell names an asset code while the manager reports an id, so the row is needed to
    // compare them. If the paused music has id 7 and the cell's row has id 7, it resumes; with
    // another id, or no row, Switch runs below.
    if (manager->IsPaused() && database && database->MasterBgmTable().TryFindByAssetCode(TextKey(*bgm), row)
        && row->Id() == manager->PlayingBgmId()) {
        manager->Resume();
        return;
    }
    manager->Switch(*bgm);
}

void StoryPlayView::SetBackground(const std::string& background, const IAssetMap& assetMap) const
{
    if (!_backgroundView)
        return;
    if (background == Story::NullText) {
        _backgroundView->SetNull();
        return;
    }
    const MemoryDatabase* database = Database();
    const MasterBackground* row = nullptr;
    // White is used for an unknown background and for a colour code that doesn't parse, so the
    // tint of the background before doesn't stay on the characters.
    engine::Color tint = engine::Color::White();
    if (database && database->MasterBackgroundTable().TryFindByAssetCode(TextKey(background), row)) {
        _backgroundView->Set(*row, assetMap);
        tint = HtmlColor::Parse(row->CharacterColorCode().value_or("")).value_or(engine::Color::White());
    } else {
        _backgroundView->SetNull();
    }
    if (_charactersView)
        _charactersView->SetColor(tint);
}

engine::Task<void> StoryPlayView::UpdateCharacters(
    const Paragraph& paragraph, bool useFadeOut, const IAssetMap& assetMap) const
{
    // The contents are made now: the change outlives this paragraph's display.
    auto contentOf
        = [&](const std::optional<std::string>& cell, const std::shared_ptr<const MasterCharacterAssetSetting>& setting,
              std::string_view slot) -> std::optional<CharacterContent> {
        // Three outcomes per slot: nullopt leaves the slot alone, a content with the "null" code
        // empties it, and a real content replaces it.
        if (IsEmpty(cell))
            return std::nullopt;
        if (*cell == Story::NullText) {
            CharacterContent nobody;
            nobody.AssetCode = std::string(Story::NullText);
            return nobody;
        }
        if (!setting) {
            TamberLogger::LogError("no character asset setting for \"" + *cell + "\" in the " + std::string(slot)
                + " slot of paragraph " + std::to_string(paragraph.Id) + "; the slot stays as it was");
            return std::nullopt;
        }
        return setting->ToCharacterContent(assetMap);
    };
    // All three contents are built before the view is tested, so a missing asset setting is logged
    // even on a stage without characters.
    std::optional<CharacterContent> center
        = contentOf(paragraph.CharacterCenter, paragraph.CharacterCenterAssetSetting, "centre");
    std::optional<CharacterContent> left
        = contentOf(paragraph.CharacterLeft, paragraph.CharacterLeftAssetSetting, "left");
    std::optional<CharacterContent> right
        = contentOf(paragraph.CharacterRight, paragraph.CharacterRightAssetSetting, "right");
    if (!_charactersView)
        return engine::Task<void>::CompletedTask();
    return _charactersView->SetCharacterAsync(std::move(center), std::move(left), std::move(right), useFadeOut);
}

void StoryPlayView::ApplyPreEffect(const std::optional<std::string>& effect, const std::optional<std::string>& value,
    const engine::CancellationToken& token) const
{
    // An empty cell is an empty optional, which equals no keyword, so it falls through both
    // branches.
    if (effect == BeginRemindEffect || effect == EndRemindEffect) {
        if (_remindEffectVolume)
            _remindEffectVolume->SetWeight(effect == BeginRemindEffect ? 1.0f : 0.0f);
    } else if (effect == FieldAnimationEffect) {
        const MasterStoryFieldAnimation* row = FindFieldAnimation(value.value_or(""));
        // Rows that fade the characters out start on the field already here, whichever controller
        // they name. The others wait for ApplyPostEffect.
        if (row && row->FadeOutCharacter() && _fieldView)
            AnimatorStatePlayer::Start(_fieldView->AnimatorHandle(), row->AnimationName().value_or(""), token);
    }
}

void StoryPlayView::ApplyPostEffect(const std::optional<std::string>& effect, const std::optional<std::string>& value,
    const engine::CancellationToken& token, const IAssetMap& assetMap)
{
    // The value's meaning depends on the keyword: a script code for field animations and
    // particles, an animator state for the notice. Flash and Shake don't use it.
    const std::string code = value.value_or("");
    if (effect == FieldAnimationEffect) {
        PlayFieldAnimation(code, token);
    } else if (effect == DeleteParticleEffectEffect) {
        DeleteParticleEffect(code);
    } else if (effect == FlashEffect) {
        // Forgotten, so the paragraph doesn't wait for the flash; the token still reaches it.
        if (_flashView)
            _flashView->ExecuteAsync(FlashSeconds, token).Forget();
    } else if (effect == LeftTopNoticeAnimationEffect) {
        if (_leftTopStoryNoticeDisplayView)
            AnimatorStatePlayer::Start(_leftTopStoryNoticeDisplayView->AnimatorHandle(), code, token);
    } else if (effect == ParticleEffectEffect) {
        CreateParticleEffect(code, assetMap);
    } else if (effect == ShakeEffect) {
        if (_fieldView)
            AnimatorStatePlayer::Start(_fieldView->AnimatorHandle(), std::string(FieldView::ShakeState), token);
    }
}

void StoryPlayView::PlayFieldAnimation(const std::string& scriptCode, const engine::CancellationToken& token) const
{
    const MasterStoryFieldAnimation* row = FindFieldAnimation(scriptCode);
    if (!row)
        return;
    const std::string animation = row->AnimationName().value_or("");
    const std::string controller = row->AnimationController().value_or("");
    CharacterView* slot = nullptr;
    // The field is no character slot, so it is played directly and the slot code below is skipped.
    if (controller == FieldController) {
        if (_fieldView)
            AnimatorStatePlayer::Start(_fieldView->AnimatorHandle(), animation, token);
        return;
    }
    if (controller == LeftCharacterController)
        slot = _charactersView ? _charactersView->LeftCharacter() : nullptr;
    else if (controller == CenterCharacterController)
        slot = _charactersView ? _charactersView->CenterCharacter() : nullptr;
    else if (controller == RightCharacterController)
        slot = _charactersView ? _charactersView->RightCharacter() : nullptr;
    else {
        // A row without a controller ends here too, and the warning then shows nothing after the
        // script code.
        engine::Log::Warning("Unknown FieldAnimationName " + scriptCode + " " + controller);
        return;
    }
    if (slot)
        slot->PlayAnimationAsync(animation, token).Forget();
}

void StoryPlayView::CreateParticleEffect(const std::string& assetCode, const IAssetMap& assetMap)
{
    // Only a live instance blocks a new one. If the node has been destroyed elsewhere,
    // ParticleEffect gives null and the entry is overwritten below.
    if (ParticleEffect(assetCode) || !_effectRoot)
        return;
    const MemoryDatabase* database = Database();
    const MasterStoryParticleEffect* row = nullptr;
    if (!database || !database->MasterStoryParticleEffectTable().TryFindByScriptCode(TextKey(assetCode), row))
        return;
    // An AssetPath of "Rain" is looked up as "Effects/Rain".
    auto prefab
        = assetMap.GetAsset<engine::GameObjectTemplate>(std::string(EffectsPrefix) + row->AssetPath().value_or(""));
    if (!prefab)
        return;
    // Stored under the script code, not the asset path, so deleting takes the same code that
    // created it.
    _effectInstances[assetCode] = prefab->Instantiate(_effectRoot.Get());
}

void StoryPlayView::DeleteParticleEffect(const std::string& assetCode)
{
    auto found = _effectInstances.find(assetCode);
    if (found == _effectInstances.end())
        return;
    // The node may already be gone; its entry is erased either way.
    if (found->second)
        engine::Destroy(*found->second);
    _effectInstances.erase(found);
}

engine::Node* StoryPlayView::ParticleEffect(const std::string& assetCode) const
{
    auto found = _effectInstances.find(assetCode);
    return found == _effectInstances.end() ? nullptr : found->second.Get();
}

void StoryPlayView::OnDestroy()
{
    // Cancels the token linked into each running paragraph, so its waits and effects end with the
    // stage.
    _lifetime.Cancel();
}

} // namespace ostrel

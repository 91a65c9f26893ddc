/*
 * Drives the story's text window: SetupUI dresses it for one content and empties the text, then
 * Execute types the message and waits for the reader. Typing runs as a detached task beside the
 * wait; the two meet in the current text and the current index, from which Execute tells whether
 * the message is fully shown. Initialize must come before both, since it supplies the pointer
 * stream the waits listen to. The view can be destroyed during a wait, so the coroutines check a
 * self pointer before they touch members again.
 */
#include "story/TextView.h"

#include "savedata/SaveData.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/Time.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/EmptyStreamException.h"

namespace ostrel {
namespace {

constexpr std::string_view FullWidthSpace = "　";

// A text shorter than the prefix gives a shorter substr and so compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string TextView::ApplyNewLineRule(std::string_view message)
{
    const bool indent = StartsWith(message, "「") || StartsWith(message, "（");
    std::string result;
    result.reserve(message.size());
    for (char c : message) {
        result += c;
        if (c == '\n' && indent)
            result += FullWidthSpace;
    }
    return result;
}

void TextView::SetParts(const Parts& parts)
{
    _labelRoot = parts.labelRoot;
    _textBackgroundDescriptive = parts.textBackgroundDescriptive;
    _textBackgroundWithSpeaker = parts.textBackgroundWithSpeaker;
    _textBackgroundCanvasGroup = parts.textBackgroundCanvasGroup;
    _label = parts.label;
    _frame = parts.frame;
    _text = parts.text;
    _tapMarker = parts.tapMarker;
    _animator = parts.animator;
    _screenShotText = parts.screenShotText;
}

void TextView::Initialize(engine::Observable<engine::PointerEventData> pointerDownObservable, const IAssetMap& assetMap)
{
    _pointerDownObservable = std::move(pointerDownObservable);
    // The window keeps its background while the UI is hidden.
    if (_animator)
        _animator->SetKeepStateOnDisable(true);
    // Kept so that InitializeUI can show the default frame without an asset map.
    _defaultFrameImage
        = assetMap.GetAsset<engine::Sprite>(std::string(FramePathPrefix) + std::string(DefaultFrameName));
}

void TextView::InitializeUI()
{
    SetBackgroundType(TextContent::TextBackgroundImageType::None);
    SetMarker(false);
    SetText("");
    if (_labelRoot)
        _labelRoot->SetActive(false);
    if (_label)
        _label->SetText("");
    SetFrame(_defaultFrameImage);
}

void TextView::SetupUI(const TextContent& content, const IAssetMap& assetMap)
{
    if (_labelRoot)
        _labelRoot->SetActive(!content.Speaker.empty());
    if (_label)
        _label->SetText(content.Speaker);
    SetFrame(assetMap.GetAsset<engine::Sprite>(std::string(FramePathPrefix) + content.SpeakerFrameName));
    SetBackgroundType(content.TextBackgroundType);
    SetMarker(false);
    // Execute relies on this: typing stops as soon as the current text equals the message, so a
    // leftover equal text would be taken as already typed.
    SetText("");
}

// The setting is shared, not copied, so that switching auto mode during a wait takes effect in
// that wait.
engine::Task<void> TextView::Execute(
    TextContent content, std::shared_ptr<StoryPlaySetting> setting, engine::CancellationToken token)
{
    engine::ObjectPtr<TextView> self(this);
    engine::FrameLoop& loop = Loop();
    // The typing of the previous message holds the old token and ends with it. A fresh source is
    // needed because a cancelled one stays cancelled.
    _textCancellationTokenSource.Cancel();
    _textCancellationTokenSource = engine::CancellationTokenSource();
    _currentIndex = 0;
    _allText = ApplyNewLineRule(content.Message);
    Typewriter typewriter(_allText);
    const int length = typewriter.Length();

    if (_allText.find(SizeTag) != std::string::npos) {
        if (_text)
            _text->SetAlignment(engine::TextAnchor::MiddleCenter);
        SetText(_allText);
        // Marks the text as fully shown, since the typewriter does not run for it.
        _currentIndex = length - 1;
        if (setting->IsAuto) {
            co_await engine::DelayFrame(loop, SizedTextAutoFrames, token);
            co_return;
        }
        SetMarker(true);
        // An ended stream is turned into a cancellation, so the caller sees an ended wait and not
        // an error.
        try {
            co_await _pointerDownObservable.FirstAsync(token);
        } catch (const engine::EmptyStreamException&) {
            // The tap area went with the stage.
            throw engine::OperationCanceledException();
        }
        co_return;
    }

    if (_text)
        _text->SetAlignment(engine::TextAnchor::UpperLeft);
    // Typing has its own token so that a tap can stop it without cancelling the caller's.
    ShowText(typewriter, _textCancellationTokenSource.Token()).Forget();
    if (token.IsCancellationRequested())
        co_return;
    // WaitTap starts counting when it is called, so auto mode first lets the typing finish;
    // otherwise the delay would run out during a long message. With five characters the wait ends
    // at index 4.
    if (setting->IsAuto) {
        auto typedOrManual
            = [self, setting, length] { return !self || self->_currentIndex >= length - 1 || !setting->IsAuto; };
        co_await engine::WaitUntil(loop, typedOrManual, token);
        if (!self)
            co_return;
    }
    co_await WaitTap(token, setting);
    if (!self)
        co_return;
    // Must come before the full text is set, or the typing task could overwrite it with a shorter
    // prefix.
    _textCancellationTokenSource.Cancel();
    // The shown text is a prefix of the whole, so comparing byte sizes is enough to tell whether
    // typing had finished.
    if (_currentText.size() >= _allText.size())
        co_return;
    // The tap came while typing: the whole text, then one more wait.
    SetText(_allText);
    SetMarker(true);
    // This pause ends before WaitTap takes its start time, so the auto delay comes on top of it.
    if (setting->IsAuto) {
        co_await engine::Delay(loop, AutoAfterTapMilliSec);
        if (!self)
            co_return;
    }
    co_await WaitTap(token, setting);
}

// Takes the typewriter by value, since this task is detached and may outlive the frame of Execute.
engine::Task<void> TextView::ShowText(Typewriter typewriter, engine::CancellationToken token)
{
    engine::ObjectPtr<TextView> self(this);
    engine::FrameLoop& loop = Loop();
    // Read once, so a changed typing speed applies from the next message.
    const int delay = SaveData::TypeSpeedMilliSec();
    const int length = typewriter.Length();
    _currentIndex = -1;
    // For an empty message the loop is skipped and the index stays -1, which equals length - 1, so
    // the auto wait in Execute counts it as typed.
    while (_currentIndex < length && _currentText != typewriter.Text()) {
        _currentIndex = typewriter.NextIndex(_currentIndex);
        // The index is that of the last character shown, hence + 1 for the count. In "a<b>x</b>c"
        // the step after index 0 goes to 8, so nine characters appear and the tags are never cut.
        SetText(typewriter.Prefix(_currentIndex + 1));
        // Leaves without a last delay, so the marker appears together with the last character.
        if (_currentIndex == length - 1)
            break;
        co_await engine::Delay(loop, delay, false, token);
        if (!self)
            co_return;
    }
    SetMarker(true);
}

// Touches no member after the wait, so it needs no self pointer.
engine::Task<void> TextView::WaitTap(engine::CancellationToken token, std::shared_ptr<StoryPlaySetting> setting)
{
    engine::FrameLoop& loop = Loop();
    const double start = loop.GetTime().TimeSinceStart();
    const double autoSeconds = SaveData::TextSpeedSec();
    bool tapped = false;
    // Declared after the tapped flag and so destroyed before it, because the subscription writes
    // to that flag by reference.
    engine::CompositeDisposable subscriptions;
    subscriptions.Add(_pointerDownObservable.Subscribe([&tapped] { tapped = true; }));
    // Auto mode is read at each check: with a delay of 2 seconds, switching it on after 3 ends the
    // wait at the next check. The tolerance lets a frame that falls a hair short of the delay
    // count as reaching it.
    auto done = [&loop, &tapped, setting, start, autoSeconds] {
        return tapped
            || (setting->IsAuto && loop.GetTime().TimeSinceStart() - start >= autoSeconds - engine::FrameTimeTolerance);
    };
    co_await engine::WaitUntil(loop, done, std::move(token));
}

// Copies the alignment because Execute changes it between centred and upper left. Typing goes on
// in the hidden text meanwhile.
void TextView::SetActiveScreenShotText(bool active)
{
    if (_screenShotText) {
        _screenShotText->GetNode().SetActive(active);
        if (active) {
            _screenShotText->SetText(_allText);
            if (_text)
                _screenShotText->SetAlignment(_text->Alignment());
        }
    }
    if (_text)
        _text->GetNode().SetActive(!active);
}

void TextView::OnDestroy()
{
    // Stops the detached typing; the waits in Execute hang on the caller's token instead.
    _textCancellationTokenSource.Cancel();
}

void TextView::SetText(std::string text)
{
    // Kept even when there is no text part, because Execute and ShowText decide by this string.
    _currentText = std::move(text);
    if (_text)
        _text->SetText(_currentText);
}

void TextView::SetMarker(bool on) const
{
    if (_tapMarker)
        _tapMarker->SetActive(on);
}

void TextView::SetFrame(std::shared_ptr<const engine::Sprite> sprite) const
{
    if (!_frame)
        return;
    // Without a picture an image draws a plain rectangle: nothing is drawn instead.
    _frame->SetEnabled(sprite != nullptr);
    // Comes after the null test above, since the move leaves the pointer empty.
    _frame->SetSprite(std::move(sprite));
}

// None clears both flags; the two are never set together.
void TextView::SetBackgroundType(TextContent::TextBackgroundImageType type) const
{
    if (!_animator)
        return;
    _animator->SetBool(ShowDescriptiveParameter, type == TextContent::TextBackgroundImageType::Descriptive);
    _animator->SetBool(ShowSerifParameter, type == TextContent::TextBackgroundImageType::WithSpeaker);
}

} // namespace ostrel

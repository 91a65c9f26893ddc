#pragma once

#include "story/StoryPlaySetting.h"
#include "story/TextContent.h"
#include "story/Typewriter.h"

#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Sprite.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <string_view>

namespace ostrel {

// The text window of the story: the speaker's label and name frame, the window background for
// speech or narration, and the message typed step by step (Typewriter), after which the window
// waits for the reader's tap, or in auto mode for the auto delay. A tap while typing shows the
// whole text and waits again.
class TextView final : public View {
public:
    static constexpr std::string_view FramePathPrefix = "Images/Story/StoryPlay/";
    static constexpr std::string_view DefaultFrameName = "story_serif_window_name_frame_def";
    static constexpr std::string_view ShowSerifParameter = "ShowSerif";
    static constexpr std::string_view ShowDescriptiveParameter = "ShowDescriptive";
    // A text with a size tag is shown whole and centred.
    static constexpr std::string_view SizeTag = "<size=";
    static constexpr int SizedTextAutoFrames = 3;
    static constexpr int AutoAfterTapMilliSec = 100;

    // Line feeds stay line breaks; a quoted speech (opening with "「" or "（") indents each new
    // line with a full-width space.
    static std::string ApplyNewLineRule(std::string_view message);

    // Keeps the stage's pointer stream; takes the default name frame from the map.
    void Initialize(engine::Observable<engine::PointerEventData> pointerDownObservable, const IAssetMap& assetMap);
    // Empties the window.
    void InitializeUI();
    // Label, name frame and window background for the content; the text is emptied.
    void SetupUI(const TextContent& content, const IAssetMap& assetMap);
    // Types the message and waits for the reader. The token ends the waits with a cancellation.
    engine::Task<void> Execute(
        TextContent content, std::shared_ptr<StoryPlaySetting> setting, engine::CancellationToken token);
    // The screenshot text, showing the whole message, in place of the typing text.
    void SetActiveScreenShotText(bool active);

    const std::string& AllText() const { return _allText; }
    const std::string& CurrentText() const { return _currentText; }
    int CurrentIndex() const { return _currentIndex; }

    // Set by the template; the animator may be absent.
    struct Parts {
        engine::Node* labelRoot = nullptr;
        engine::Node* textBackgroundDescriptive = nullptr;
        engine::Node* textBackgroundWithSpeaker = nullptr;
        engine::CanvasGroup* textBackgroundCanvasGroup = nullptr;
        engine::Text* label = nullptr;
        engine::Image* frame = nullptr;
        engine::Text* text = nullptr;
        engine::Node* tapMarker = nullptr;
        engine::Animator* animator = nullptr;
        engine::Text* screenShotText = nullptr;
    };
    void SetParts(const Parts& parts);
    engine::Node* LabelRoot() const { return _labelRoot.Get(); }
    engine::Node* TextBackgroundDescriptive() const { return _textBackgroundDescriptive.Get(); }
    engine::Node* TextBackgroundWithSpeaker() const { return _textBackgroundWithSpeaker.Get(); }
    engine::CanvasGroup* TextBackgroundCanvasGroup() const { return _textBackgroundCanvasGroup.Get(); }
    engine::Text* Label() const { return _label.Get(); }
    engine::Image* Frame() const { return _frame.Get(); }
    engine::Text* Text() const { return _text.Get(); }
    engine::Node* TapMarker() const { return _tapMarker.Get(); }
    engine::Animator* Animator() const { return _animator.Get(); }
    engine::Text* ScreenShotText() const { return _screenShotText.Get(); }

protected:
    void OnDestroy() override;

private:
    void SetText(std::string text);
    void SetMarker(bool on) const;
    void SetFrame(std::shared_ptr<const engine::Sprite> sprite) const;
    void SetBackgroundType(TextContent::TextBackgroundImageType type) const;
    // The typewriter, on its own token.
    engine::Task<void> ShowText(Typewriter typewriter, engine::CancellationToken token);
    // The next tap, or in auto mode the auto delay from now.
    engine::Task<void> WaitTap(engine::CancellationToken token, std::shared_ptr<StoryPlaySetting> setting);

    engine::ObjectPtr<engine::Node> _labelRoot;
    engine::ObjectPtr<engine::Node> _textBackgroundDescriptive;
    engine::ObjectPtr<engine::Node> _textBackgroundWithSpeaker;
    engine::ObjectPtr<engine::CanvasGroup> _textBackgroundCanvasGroup;
    engine::ObjectPtr<engine::Text> _label;
    engine::ObjectPtr<engine::Image> _frame;
    engine::ObjectPtr<engine::Text> _text;
    engine::ObjectPtr<engine::Node> _tapMarker;
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<engine::Text> _screenShotText;
    std::string _allText;
    std::string _currentText;
    int _currentIndex = 0;
    engine::Observable<engine::PointerEventData> _pointerDownObservable;
    engine::CancellationTokenSource _textCancellationTokenSource;
    std::shared_ptr<const engine::Sprite> _defaultFrameImage;
};

} // namespace ostrel

#pragma once

#include "story/ScreenShotCameraView.h"
#include "story/StillView.h"
#include "story/StoryPlayAutoButtonView.h"
#include "story/StoryPlayMenuView.h"
#include "story/StoryPlaySetting.h"
#include "story/StoryPlayTalkSelectionsView.h"
#include "story/StoryPlayView.h"
#include "story/TimelineView.h"

#include "masterdata/scenario/Paragraph.h"

#include "framework/DialogView.h"
#include "framework/IAssetMap.h"

#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RenderTexture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class IAssetRequestHandler;
class StoryPlayDialogModel;
class TalkSelectionGroupModel;
class UserChapter;

// The story player's view, the one the presenter talks to: the reader's actions as streams
// (menu, auto button, taps, still), and the presenter's orders passed on to the stage, the still,
// the timeline host, the menu, the auto button, the UI canvas and the blind. It also takes the
// share screenshot.
class StoryPlayDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StoryPlayDialogView";
    // How long a screenshot may take to reach the disk.
    static constexpr int ScreenShotTimeoutMilliseconds = 5000;

    struct Parts {
        std::vector<engine::Camera*> cameras;
        StoryPlayView* storyPlayView = nullptr;
        StillView* stillView = nullptr;
        TimelineView* timelineView = nullptr;
        StoryPlayMenuView* menuView = nullptr;
        StoryPlayAutoButtonView* autoButtonView = nullptr;
        engine::PointerDownTrigger* backPointerDownTrigger = nullptr;
        StoryPlayTalkSelectionsView* talkSelectionsView = nullptr;
        StoryPlayTalkSelectionsView* routeTalkSelectionsView = nullptr;
        engine::Animator* canvasUiAnimator = nullptr;
        engine::Canvas* uiRootCanvas = nullptr;
        engine::Node* blind = nullptr;
        ScreenShotCameraView* screenShotCameraView = nullptr;
    };

    // Every asset of a reading: each paragraph's, in order.
    static void RequireAssets(IAssetRequestHandler& handler, StoryPlayDialogModel& model);
    // Made from the template; fails when the template lacks a part.
    static engine::Task<StoryPlayDialogView*> LoadAsync();

    // This dialog's cameras, in the template's order.
    std::vector<engine::Camera*> Cameras() const override;

    using DialogView::Initialize;
    // Hidden until shown; readies the stage with the reading's assets and puts the back area
    // away.
    void Initialize(const IAssetMap& assetMap);

    engine::Observable<engine::Unit> AutoButtonEvent() const { return _autoButtonView->PointerDownEvent(); }
    engine::Observable<engine::Unit> MenuPointerDownEvent() const { return _menuView->PointerDownEvent(); }
    engine::Observable<engine::Unit> MenuShareButtonEvent() const { return _menuView->ShareButtonEvent(); }
    engine::Observable<engine::Unit> MenuSkipButtonEvent() const { return _menuView->SkipButtonEvent(); }
    engine::Observable<engine::Unit> MenuSettingButtonEvent() const { return _menuView->SettingButtonEvent(); }
    engine::Observable<engine::Unit> MenuLogButtonEvent() const { return _menuView->LogButtonEvent(); }
    engine::Observable<engine::Unit> MenuHideUiButtonEvent() const { return _menuView->HideUiButtonEvent(); }
    engine::Observable<engine::Unit> TapScreenEvent() const { return _storyPlayView->TapScreenEvent(); }
    // Never fires: the back area stays inactive.
    engine::Observable<engine::Unit> BackEvent() const;
    engine::Observable<engine::Unit> StillClickEvent() const { return _stillView->ClickEvent(); }
    // The position of the option chosen in either talk-selection list.
    engine::Observable<int32_t> SelectTalkSelectionEvent() const;

    StoryPlayView* GetStoryPlayView() const { return _storyPlayView.Get(); }
    TimelineView* GetTimelineView() const { return _timelineView.Get(); }
    // Its bool "Show" hides and shows the story's UI.
    engine::Animator* CanvasUiAnimator() const { return _canvasUiAnimator.Get(); }

    engine::Task<void> ShowParagraphAsync(Paragraph paragraph, std::shared_ptr<StoryPlaySetting> setting,
        engine::CancellationToken token, std::shared_ptr<const IAssetMap> assetMap);
    void SetIsAuto(bool isAuto) { _autoButtonView->SetIsAuto(isAuto); }
    void SetIsOpen(bool isOpen) { _menuView->SetIsOpen(isOpen); }
    engine::Task<void> ShowTalkSelectionsAsync(const TalkSelectionGroupModel& group, const UserChapter& userChapter);
    engine::Task<void> ShowRouteTalkSelectionsAsync(
        const TalkSelectionGroupModel& group, const UserChapter& userChapter);
    engine::Task<void> SelectTalkSelectionsAsync(int32_t index) { return _talkSelectionsView->SelectAsync(index); }
    engine::Task<void> SelectRouteTalkSelectionsAsync(int32_t index)
    {
        return _routeTalkSelectionsView->SelectAsync(index);
    }
    StoryPlayTalkSelectionsView* TalkSelectionsView() const { return _talkSelectionsView.Get(); }
    StoryPlayTalkSelectionsView* RouteTalkSelectionsView() const { return _routeTalkSelectionsView.Get(); }
    void ShowStill(std::shared_ptr<engine::RenderTexture> renderTexture);
    void HideStill();
    void SetActiveStillRaycastTarget(bool active);
    void SetActiveBack(bool active);
    // The text window, menu and buttons appear or vanish at once; the stage's tap area stays.
    void SetActiveUi(bool active);
    void SetAutoAndMenuButton(bool active);
    void SetActiveBlind(bool active);

    // Writes a PNG of the dialog as it looks, with the whole message and without the menu and
    // auto button, to the path; true when the file is there within the time-out. A file there
    // before never counts: it is deleted first, and a path whose file cannot be deleted fails.
    // The screen is restored either way.
    engine::Task<bool> TakeScreenShotAsync(std::string path);
    // Readies the screen for a capture, or restores it.
    void SwitchForScreenShot(bool screenShot);

    // Set by the template; every part is required.
    void SetParts(const Parts& parts);

private:
    bool HasAllParts() const;

    std::vector<engine::ObjectPtr<engine::Camera>> _cameras;
    engine::ObjectPtr<StoryPlayView> _storyPlayView;
    engine::ObjectPtr<StillView> _stillView;
    engine::ObjectPtr<TimelineView> _timelineView;
    engine::ObjectPtr<StoryPlayMenuView> _menuView;
    engine::ObjectPtr<StoryPlayAutoButtonView> _autoButtonView;
    engine::ObjectPtr<engine::PointerDownTrigger> _backPointerDownTrigger;
    engine::ObjectPtr<StoryPlayTalkSelectionsView> _talkSelectionsView;
    engine::ObjectPtr<StoryPlayTalkSelectionsView> _routeTalkSelectionsView;
    engine::ObjectPtr<engine::Animator> _canvasUiAnimator;
    engine::ObjectPtr<engine::Canvas> _uiRootCanvas;
    engine::ObjectPtr<engine::Node> _blind;
    engine::ObjectPtr<ScreenShotCameraView> _screenShotCameraView;
};

} // namespace ostrel

/*
 * Builds the story view from its template, checks its parts, and then turns each order into calls
 * on the part concerned. The references stored by SetParts are what every other member function
 * works on, so they have to be in place before HasAllParts is asked and before Initialize.
 * LoadAsync hands out a checked view but does not initialize it. The show methods return the
 * part's own task, so waiting and failure belong to that part. Only the screenshot keeps a
 * sequence of its own here, across several frames.
 */
#include "story/StoryPlayDialogView.h"

#include "story/StoryPlayDialogModel.h"
#include "story/TextView.h"

#include "framework/IAssetRequestHandler.h"
#include "framework/TamberLogger.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/rx/Merge.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace ostrel {

void StoryPlayDialogView::RequireAssets(IAssetRequestHandler& handler, StoryPlayDialogModel& model)
{
    // Nothing is filtered, so an asset used by two paragraphs can reach the handler twice; a story
    // without paragraphs asks for nothing.
    for (Paragraph& paragraph : model.Story.Paragraphs)
        paragraph.RequireAssets(handler);
}

engine::Task<StoryPlayDialogView*> StoryPlayDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<StoryPlayDialogView>();
    // Has to come before the part check, which dereferences the view. Both failures throw inside
    // the coroutine, so they reach whoever awaits the task.
    if (!view)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" has no story view");
    if (!view->HasAllParts())
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" lacks a part");
    co_return view;
}

void StoryPlayDialogView::SetParts(const Parts& parts)
{
    _cameras.assign(parts.cameras.begin(), parts.cameras.end());
    _storyPlayView = parts.storyPlayView;
    _stillView = parts.stillView;
    _timelineView = parts.timelineView;
    _menuView = parts.menuView;
    _autoButtonView = parts.autoButtonView;
    _backPointerDownTrigger = parts.backPointerDownTrigger;
    _talkSelectionsView = parts.talkSelectionsView;
    _routeTalkSelectionsView = parts.routeTalkSelectionsView;
    _canvasUiAnimator = parts.canvasUiAnimator;
    _uiRootCanvas = parts.uiRootCanvas;
    _blind = parts.blind;
    _screenShotCameraView = parts.screenShotCameraView;
}

bool StoryPlayDialogView::HasAllParts() const
{
    // One null camera fails the view, but an empty list passes.
    for (const auto& camera : _cameras)
        if (!camera)
            return false;
    // The order matters: each part is tested before its own Text() or HasAllParts() is called on
    // it. Text() is required because SwitchForScreenShot uses it unchecked.
    return _storyPlayView && _storyPlayView->Text() && _stillView && _timelineView && _menuView
        && _menuView->HasAllParts() && _autoButtonView && _autoButtonView->HasAllParts() && _backPointerDownTrigger
        && _talkSelectionsView && _routeTalkSelectionsView && _canvasUiAnimator && _uiRootCanvas && _blind
        && _screenShotCameraView;
}

std::vector<engine::Camera*> StoryPlayDialogView::Cameras() const
{
    std::vector<engine::Camera*> cameras;
    for (const auto& camera : _cameras)
        cameras.push_back(camera.Get());
    return cameras;
}

void StoryPlayDialogView::Initialize(const IAssetMap& assetMap)
{
    DialogView::Initialize();
    _storyPlayView->Initialize(assetMap);
    _talkSelectionsView->Initialize();
    _routeTalkSelectionsView->Initialize();
    SetActiveBack(false);
}

engine::Observable<int32_t> StoryPlayDialogView::SelectTalkSelectionEvent() const
{
    // The merged value is only a position: option 1 of either list arrives as 1. The subscriber
    // must know which list is showing to call the matching select method.
    return engine::Merge(_talkSelectionsView->SelectEvent(), _routeTalkSelectionsView->SelectEvent());
}

engine::Task<void> StoryPlayDialogView::ShowTalkSelectionsAsync(
    const TalkSelectionGroupModel& group, const UserChapter& userChapter)
{
    return _talkSelectionsView->ShowAsync(group, userChapter);
}

engine::Task<void> StoryPlayDialogView::ShowRouteTalkSelectionsAsync(
    const TalkSelectionGroupModel& group, const UserChapter& userChapter)
{
    return _routeTalkSelectionsView->ShowAsync(group, userChapter);
}

engine::Observable<engine::Unit> StoryPlayDialogView::BackEvent() const
{
    return _backPointerDownTrigger->OnPointerDownAsObservable().AsUnitObservable();
}

engine::Task<void> StoryPlayDialogView::ShowParagraphAsync(Paragraph paragraph,
    std::shared_ptr<StoryPlaySetting> setting, engine::CancellationToken token,
    std::shared_ptr<const IAssetMap> assetMap)
{
    return _storyPlayView->ShowParagraphAsync(
        std::move(paragraph), std::move(setting), std::move(token), std::move(assetMap));
}

void StoryPlayDialogView::ShowStill(std::shared_ptr<engine::RenderTexture> renderTexture)
{
    _stillView->Show(std::move(renderTexture));
}

void StoryPlayDialogView::HideStill()
{
    _stillView->Hide();
}

void StoryPlayDialogView::SetActiveStillRaycastTarget(bool active)
{
    _stillView->SetActiveRaycastTarget(active);
}

void StoryPlayDialogView::SetActiveBack(bool active)
{
    _backPointerDownTrigger->GetNode().SetActive(active);
}

void StoryPlayDialogView::SetActiveUi(bool active)
{
    // Switches the canvas itself, not its node as the neighbouring methods do.
    _uiRootCanvas->SetEnabled(active);
}

void StoryPlayDialogView::SetAutoAndMenuButton(bool active)
{
    _autoButtonView->GetNode().SetActive(active);
    _menuView->GetNode().SetActive(active);
}

void StoryPlayDialogView::SetActiveBlind(bool active)
{
    _blind->SetActive(active);
}

void StoryPlayDialogView::SwitchForScreenShot(bool screenShot)
{
    _storyPlayView->Text()->SetActiveScreenShotText(screenShot);
    SetAutoAndMenuButton(!screenShot);
    // Put away in both directions, so restoring the screen does not bring the back area up.
    SetActiveBack(false);
}

engine::Task<bool> StoryPlayDialogView::TakeScreenShotAsync(std::string path)
{
    std::error_code error;
    // A file that does not exist is not an error here, so a first screenshot passes.
    std::filesystem::remove(path, error);
    if (error) {
        // What is there could not be told from a new shot.
        TamberLogger::LogError("The old screenshot could not be deleted: " + error.message());
        co_return false;
    }
    // The view can be destroyed during either wait, so self is tested after each one before a
    // member is touched. The loop is fetched now for the same reason.
    engine::ObjectPtr<StoryPlayDialogView> self = this;
    engine::FrameLoop& loop = Loop();
    SwitchForScreenShot(true);
    // Gives the switched screen a frame to take effect before the capture.
    co_await engine::NextFrame(loop);
    if (!self)
        co_return false;
    _screenShotCameraView->TakeScreenShot(path);
    // Dividing by 1000.0 gives seconds: 5000 becomes 5.0, so a start at 12.5 ends at 17.5.
    const double deadline = loop.GetTime().UnscaledTimeSinceStart() + ScreenShotTimeoutMilliseconds / 1000.0;
    // Ends on the first of three: view gone, file there, or time up. An error while looking counts
    // as no file yet.
    auto savedOrOver = [&loop, self, path, deadline] {
        std::error_code ignored;
        return !self || std::filesystem::exists(path, ignored)
            || loop.GetTime().UnscaledTimeSinceStart() + engine::FrameTimeTolerance >= deadline;
    };
    co_await engine::WaitUntil(loop, savedOrOver);
    if (!self)
        co_return false;
    // A capture that comes after the answer would leave a file nobody asked for.
    _screenShotCameraView->CancelScreenShot();
    // Reached after a timeout as well as a success.
    SwitchForScreenShot(false);
    std::error_code ignored;
    // Asked again because the wait does not say which condition ended it.
    co_return std::filesystem::exists(path, ignored);
}

} // namespace ostrel

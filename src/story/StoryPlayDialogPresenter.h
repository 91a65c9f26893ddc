#pragma once

#include "story/LogTextContent.h"
#include "story/StoryPlayDialogModel.h"
#include "story/StoryPlayDialogView.h"

#include "masterdata/records/MasterStory.h"
#include "masterdata/scenario/Paragraph.h"

#include "framework/AssetMap.h"
#include "framework/DialogPresenter.h"
#include "framework/LocatorParameters.h"

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/LocalDateTime.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/Scene.h"
#include "engine/rx/Subject.h"
#include "engine/ui/RenderTexture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Plays one story paragraph by paragraph, from its title animation to its finish report: the
// loop with its conditional paragraphs, the stills, timelines and the name dialog that take over
// the screen, the talk selections, the menu, and the finish that reports the reading, unlocks
// the next story and may offer to read it at once. The back key does nothing.
class StoryPlayDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        // A std::shared_ptr<StoryPlayDialogModel>; required.
        static constexpr const char* StoryPlayDialogModel = "StoryPlayDialogModel";
        // bool: chained from the previous story, so its title shows as a notice instead.
        static constexpr const char* ProceedNext = "ProceedNext";
        // bool: the finish may offer the next story.
        static constexpr const char* CanProceedNext = "CanProceedNext";
        // A std::shared_ptr<AssetMap> the opener prepared and keeps.
        static constexpr const char* AssetMap = "AssetMap";
    };
    struct ResultParameterKeys {
        // bool true when the reader accepted to read the next story at once.
        static constexpr const char* ProceedNext = "ProceedNext";
    };

    // Keywords of a paragraph's first effect that the presenter plays itself.
    static constexpr std::string_view StillInEffect = "StillIn";
    static constexpr std::string_view StillOutEffect = "StillOut";
    static constexpr std::string_view ShowTimelineEffect = "ShowTimeline";
    static constexpr std::string_view ResumeAndWaitForTimelineEffect = "ResumeAndWaitForTimeline";
    static constexpr std::string_view HideTimelineEffect = "HideTimeline";
    static constexpr std::string_view NameSettingDialogEffect = "NameSettingDialog";

    static constexpr std::string_view SharedFileName = "StorySharedImage.png";
    static constexpr std::string_view AnimatorShowParameter = "Show";
    static constexpr std::string_view StillCameraName = "Main Camera";
    static constexpr int StillWaitLimitMilliSec = 7000;
    static constexpr int FinishFadeoutMilliSec = 400;
    // The route choice, which a first reading of the route story must make itself.
    static constexpr int32_t RouteTalkSelectionGroupId = 1;
    static constexpr int32_t RouteStoryId = 114;

    // The share screenshot, in the persistent data folder.
    static std::filesystem::path SharedFilePath();
    // The log's entries: the paragraphs read up to the one on screen, with a message, without
    // those of options not taken.
    static std::vector<LogTextContent> BuildLogContents(const StoryPlayDialogModel& model);
    // Whole seconds from the start to now, 0 when the clock went back, at most the largest
    // 32-bit number.
    static int32_t ReadSeconds(const engine::LocalDateTime& from, const engine::LocalDateTime& now);

    void OnBackKey() override { }
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;
    void OnDidAppear() override;
    // Ends every wait of the reading and removes the still.
    void Dispose() override;

    const StoryPlayDialogModel& Model() const { return *_model; }
    // The dialog's view as the story view it is.
    StoryPlayDialogView* View() const override { return _view.Get(); }
    bool IsFinishing() const { return _finishing; }

    engine::Task<void> StartPlayParagraph();
    engine::Task<void> PlayTitleAnimation();
    // Starts the next paragraph, cancelling the one on screen. Nothing once the finish began.
    void ProceedParagraph();
    // Stops the looping sound of the previous paragraph when this one does not repeat it.
    static void ModifyLoopSe(
        const std::optional<std::string>& prevAssetCode, const std::optional<std::string>& currentAssetCode);

    engine::Task<void> ShowStillAsync(std::string sceneName);
    void HideStill(bool withBlind);
    engine::Task<void> ShowTimelineAsync(std::string path, bool waitForTapToo);
    engine::Task<void> ResumeAndWaitForTimeline(bool waitForTapToo);
    void HideTimeline();

    void OnMenu();
    void OnSwitchAuto();
    void OnHideUi();
    engine::Task<void> OnLog();
    engine::Task<void> OnSkip();
    engine::Task<void> OnShare();
    engine::Task<void> OnOpenSetting();
    void SetMenuMode(bool isOpen);
    void SetAutoMode(bool isAuto);

    engine::Task<void> ShowSelectionAsync(int32_t talkSelectionGroupId);
    engine::Task<void> OnSelectTalkSelection(int32_t index);

    // Once per reading: later calls do nothing. Always ends by closing the dialog.
    engine::Task<void> Finish(bool skipped);

private:
    // The cells carried over, the index moved on, and a new cancellation for the paragraph.
    void AdvanceIndex();
    engine::Task<void> ShowParagraphAsync();
    bool IsLeftOutByCondition(const Paragraph& paragraph) const;
    engine::Task<void> ApplyPresenterEffect(const Paragraph& paragraph);
    engine::Task<void> ShowUiAfterTap();
    engine::Task<void> ShowMessageAsync(LocatorParameters parameters, bool* canceled = nullptr);

    engine::Task<void> FinishSteps(bool skipped);
    engine::Task<void> SwitchToSurvey();
    // The continue prompt; true when the music goes on into the next story.
    engine::Task<bool> OfferNextStory(const MasterStory& next);
    engine::Task<bool> NextStoryKeepsMusic(int32_t nextStoryId);
    engine::Task<void> FadeoutAndClose();

    engine::ObjectPtr<StoryPlayDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    std::shared_ptr<StoryPlayDialogModel> _model;
    engine::CancellationTokenSource _paragraphCancellationTokenSource;
    std::shared_ptr<engine::Scene> _currentStillScene;
    std::shared_ptr<engine::RenderTexture> _currentStillRenderTexture;
    std::shared_ptr<AssetMap> _assetMap;
    LocatorParameters _parameters;
    // Cancelled by Dispose: no wait of the reading outlives the dialog.
    engine::CancellationTokenSource _lifetime;
    // The groups in the order they were first chosen, for the finish report.
    std::vector<int32_t> _chosenGroups;
    // The group whose options are on screen, until one is chosen.
    std::optional<int32_t> _showingGroupId;
    // Taps on the stage so far, and the one that last brought the UI back.
    int64_t _tapCount = 0;
    int64_t _uiRestoreTap = -1;
    bool _finishing = false;
    bool _closed = false;
};

} // namespace ostrel

#pragma once

#include "home/StoryPlayLauncher.h"
#include "home/TitleView.h"

#include "framework/AssetMap.h"
#include "framework/RootPresenter.h"

#include "engine/async/Task.h"
#include "engine/core/ObjectPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

class UserChapter;

// The title screen, first and home root screen. Its load step starts the process-wide
// services; its launch sequence, run at every appearance, installs a new server communicator,
// settles the installation's identity and tokens, loads the player data and then lets the
// player act in the tap-to-start state or the menu.
class TitlePresenter final : public RootPresenter {
public:
    static constexpr const char* MasterDataVersion = "1_0";
    static constexpr const char* ThemeBgmName = "テーマ曲";
    static constexpr const char* IsAgreedPrivacyPolicyKey = "IsAgreedPrivacyPolicy";

    // Tap-to-start on a first launch (story 1 next, nothing of its chapter read) and on the
    // process's first appearance; the menu otherwise.
    static bool ShowsTapToStart(int32_t nextStoryId, bool nothingReadInItsChapter, bool onceVisited);
    // Whether an appearance of the title has completed its launch sequence in this process.
    static bool OnceVisited();
    // Tests start each process anew.
    static void ResetOnceVisited();

    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap> parameters) override;
    void OnDidAppear() override;
    engine::Task<void> OnDidAppearAsync();
    // The tracking-permission step: nothing to ask on this platform.
    static engine::Task<int32_t> ConfirmForATT() { return engine::Task<int32_t>::FromResult(-1); }

private:
    void StartSubscribeEvents();
    void StartSubscribeDataRequireEvents();
    static engine::Task<TransitionResult> AuthTokenStep();

    engine::Task<void> OnTap();
    // False when the player gave up loading the opening story.
    engine::Task<bool> RunOpeningAsync();
    engine::Task<void> PlayOpeningStory(StoryPlayLauncher::Reading reading);
    engine::Task<void> OnContinueStory();
    void OnStorySelect();
    engine::Task<void> OnGallery();
    engine::Task<void> OnSetting();
    engine::Task<void> OnSupportMenu();
    engine::Task<void> OnPlayMovie();
    engine::Task<void> OnRecoverTicket();
    engine::Task<void> OnEnqueteReopen();
    void OnEnquete();
    engine::Task<void> OnDeleteDataAsync();

    static engine::Task<void> SwitchTo(PresenterLocator locator);

    engine::ObjectPtr<TitleView> _view;
    std::shared_ptr<AssetMap> _assetMap;
};

} // namespace ostrel

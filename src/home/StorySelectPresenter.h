#pragma once

#include "home/StorySelectModel.h"
#include "home/StorySelectView.h"

#include "framework/AssetMap.h"
#include "framework/CommonNavigatedPresenter.h"
#include "framework/ParameterMap.h"
#include "framework/PresenterLocator.h"

#include "engine/async/Task.h"
#include "engine/core/ObjectPtr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// The story select, a page of the common root: chapter tabs, the selected chapter's stories,
// reading a story with its ticket and the chain into the stories after it, and an automatic
// reading when the title's continue button asked for one.
class StorySelectPresenter final : public CommonNavigatedPresenter {
public:
    static constexpr const char* DefaultBgmName = "ホーム画面";

    struct ParameterKeys {
        static constexpr const char* FocusStoryId = "FocusStoryId";
        static constexpr const char* AutoPlayStoryId = "AutoPlayStoryId";
    };

    struct Texts {
        static constexpr const char* ConfirmTitle = "確認";
        static constexpr const char* TicketSpentNote = "※『手鏡』を消費します";
        static constexpr const char* TicketKeptNote = "※『手鏡』は消費しません";
        static constexpr const char* ConsumeFailedTitle = "エラー";
        static constexpr const char* ConsumeFailedBody = "『手鏡』の消費に失敗しました";
        static constexpr const char* RefillBody = "『手鏡』を所持していません\n補充しますか？";
        static constexpr const char* RefillOkButton = "補充する";
        static constexpr const char* RefillCloseButton = "キャンセル";
    };

    // The confirmation's body for the story title, with the note on the ticket.
    static std::string ConfirmationBody(std::string_view storyTitle, bool ticketDue);
    // Whether reading the story now spends a ticket.
    static bool TicketDue(const MasterStory& story);

    static PresenterLocator RootPresenterLocator(ParameterMap parameters = {});

    ostrel::CommonNavigatedView* CommonNavigatedView() const override { return _view.Get(); }
    engine::Task<TransitionResult> LoadAsync(
        std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView* view) override;
    ostrel::CommonNavigatedView* View() const override { return _view.Get(); }
    std::string BgmName() const override { return DefaultBgmName; }
    engine::Task<void> OnBack() override;
    void OnDidAppear() override;

    StorySelectView* StoryView() const { return _view.Get(); }
    const StorySelectModel* Model() const { return _model.get(); }

    engine::Task<void> OnSelectStoryAsync(int32_t storyId);
    // True when the story may be read now: no ticket due, or one spent and saved.
    engine::Task<bool> TicketConfirmAndConsumeAsync(int32_t storyId, bool shouldConfirm);
    // Ends when the reading and every reading chained after it have ended.
    engine::Task<void> PlayStoryAsync(int32_t storyId, bool proceedNext);

private:
    engine::Task<void> AutoPlayAsync();
    engine::Task<void> OnClickTicketEvent(bool ignoreSe);
    engine::Task<void> OnClickFullOpenAsync();
    void OnClickSelectCharacterEvent(int32_t chapterId);
    void OnSelectSubChapter(int32_t index);
    engine::Task<void> OnProfile();
    void SubscribeViewEvents();
    void RefreshContents(int32_t focusStoryId);

    engine::ObjectPtr<StorySelectView> _view;
    std::unique_ptr<StorySelectModel> _model;
    int32_t _autoPlayStoryId = 0;
    std::shared_ptr<AssetMap> _assetMap;
};

} // namespace ostrel

/*
 * Gathers the widgets of one page behind a single class, so that code using the page does not have
 * to know them. The widgets come in through SetParts, the data through Initialize and
 * UpdateContents, and the player's input goes out as observables. Several of those are passed
 * straight on from a child widget, while the choice of a chapter tab goes through a subject owned
 * here. The inline accessors dereference their widget without a test, so the parts must be set
 * before anyone subscribes.
 */
#pragma once

#include "home/CommonTicketHeaderView.h"
#include "home/StorySelectCharacterTabView.h"
#include "home/StorySelectStoryListView.h"

#include "framework/ButtonView.h"
#include "framework/CommonNavigatedView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Declarations are enough here because the models appear only as references and shared pointers. A
// source that reads a model has to include its header.
class StorySelectChapterModel;
class StorySelectModel;

// The story select's page: the ticket header, a tab per chapter, the selected route's pictures
// and percentages, the back, profile and full-open buttons, the story list and a blind.
class StorySelectView final : public CommonNavigatedView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StorySelectView";

    // The full-open button is optional.
    struct Parts {
        // The pointers default to null, so a part that nobody assigns can be found by a null test.
        ButtonView* backButton = nullptr;
        CommonTicketHeaderView* headerView = nullptr;
        ButtonView* fullOpenButton = nullptr;
        engine::Image* characterBackground = nullptr;
        engine::Node* percentageRoot = nullptr;
        engine::Text* trustPercentText = nullptr;
        engine::Text* dearPercentText = nullptr;
        std::vector<StorySelectCharacterTabView*> tabViews;
        engine::Image* characterImage = nullptr;
        engine::Image* characterNameImage = nullptr;
        ButtonView* profileButton = nullptr;
        StorySelectStoryListView* storyListView = nullptr;
        engine::Node* blind = nullptr;
    };

    // The ceiling of value × 100 ÷ 100 in single precision: a route's trust or dear percentage.
    static int32_t ValuePercentage(int32_t value);
    static std::string ChapterPicture(std::string_view kind, int32_t chapterId);

    std::optional<PresenterType> CommonNavigatedPresenterAttribute() const override;

    static engine::Task<StorySelectView*> LoadAsync();
    // Static and given only the handler and the model, so assets can be requested without an
    // instance of the view.
    static void RequireAssets(IAssetRequestHandler& handler, const StorySelectModel& model);
    void Initialize(const StorySelectModel& model, const IAssetMap& assetMap);
    // The asset map is an argument because the view has no field that keeps one. The caller has to
    // supply it again with each update.
    void UpdateContents(const StorySelectChapterModel& selected,
        const std::vector<std::shared_ptr<StorySelectChapterModel>>& chapters, const IAssetMap& assetMap,
        int32_t focusStoryId);
    void ScrollStoryListToSubChapter(const StorySelectChapterModel& chapter, int index);
    // Fails for a chapter without a tab.
    void SetCharacterCellSelected(int32_t chapterId, bool selected);
    void SetActiveBlind(bool active);

    engine::Observable<engine::Unit> BackEvent() const { return _backButton->OnClickObservable(); }
    engine::Observable<engine::Unit> TicketEvent() const { return _headerView->RecoverTicketEvent(); }
    // Has no inline body like its neighbours: the button may be absent, so their plain dereference
    // would not do here.
    engine::Observable<engine::Unit> FullOpenEvent() const;
    // Hands out only the observable side; firing the subject stays with this class.
    engine::Observable<int32_t> SelectCharacterCellEvent() const { return _selectCharacterCellSubject.AsObservable(); }
    engine::Observable<int32_t> SelectStoryEvent() const { return _storyListView->OnClickStoryCell(); }
    engine::Observable<int32_t> SelectSubChapterEvent() const { return _storyListView->OnClickSubChapterTab(); }
    engine::Observable<engine::Unit> ProfileEvent() const { return _profileButton->OnClickObservable(); }

    StorySelectStoryListView& StoryListView() const { return *_storyListView; }
    // The null test comes first, so a page without a blind reports false instead of dereferencing
    // null.
    bool BlindActive() const { return _blind && _blind->ActiveSelf(); }

    void SetParts(const Parts& parts);

private:
    // From here to _blind the fields mirror Parts one for one, held as ObjectPtr instead of raw
    // pointers.
    engine::ObjectPtr<ButtonView> _backButton;
    engine::ObjectPtr<CommonTicketHeaderView> _headerView;
    engine::ObjectPtr<ButtonView> _fullOpenButton;
    engine::ObjectPtr<engine::Image> _characterBackground;
    engine::ObjectPtr<engine::Node> _percentageRoot;
    engine::ObjectPtr<engine::Text> _trustPercentText;
    engine::ObjectPtr<engine::Text> _dearPercentText;
    std::vector<engine::ObjectPtr<StorySelectCharacterTabView>> _tabViews;
    engine::ObjectPtr<engine::Image> _characterImage;
    engine::ObjectPtr<engine::Image> _characterNameImage;
    engine::ObjectPtr<ButtonView> _profileButton;
    engine::ObjectPtr<StorySelectStoryListView> _storyListView;
    engine::ObjectPtr<engine::Node> _blind;
    engine::Subject<int32_t> _selectCharacterCellSubject;
    // A second way to reach the tabs, by number instead of by position in _tabViews. The map holds
    // at most one tab per key.
    std::map<int32_t, engine::ObjectPtr<StorySelectCharacterTabView>> _tabViewsMap;
};

} // namespace ostrel

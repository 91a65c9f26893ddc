/*
 * Gives the title screen one face for its caller: methods that change what is shown, and
 * observables that report touches. The view takes no decision about what a touch leads to. Scene
 * objects arrive together in a Parts value, which SetParts checks and copies into the private
 * fields. After that, Initialize fills the fixed texts, SetLastUnlockedStory fills the story
 * panel, and the Show and Hide methods choose the visible state.
 */
#pragma once

#include "home/CommonTicketHeaderView.h"

#include "framework/ButtonView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"
#include "framework/RootView.h"

#include "masterdata/records/MasterStory.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string_view>

namespace ostrel {

// The title screen: tap-to-start with its looping title, or the menu with the next story, the
// version, a short player ID, the ticket header and the menu buttons.
class TitleView final : public RootView {
public:
    static constexpr std::string_view SceneName = "TitleScene";
    // The animation names must match those the scene's animator knows, since they are passed on as
    // plain text.
    static constexpr std::string_view AppearAnimationName = "Title_appear";
    static constexpr std::string_view MenuAppearAnimationName = "Title_menu_appear";
    static constexpr std::string_view WaitForTapAnimationName = "Title_loop 0";
    // Takes the place of a chapter's button icon when the chapter has no path for one.
    static constexpr std::string_view TransparentImagePath = "Images/Common/transparent";
    // How much of the client id the ID text shows.
    static constexpr size_t ClientIdDisplayLength = 8;

    // The touch areas and the blind are optional; every other part is required.
    struct Parts {
        // The null defaults mark a part as missing, which is what SetParts tests for.
        engine::Camera* cameraData = nullptr;
        engine::PointerDownTrigger* tapStart = nullptr;
        engine::Node* titleRoot = nullptr;
        engine::Node* tapStartImage = nullptr;
        engine::Node* loading = nullptr;
        engine::Animator* animator = nullptr;
        engine::Text* lastUnlockedStoryNum = nullptr;
        engine::Text* lastUnlockedStoryName = nullptr;
        engine::Image* lastReadStoryRoundImage = nullptr;
        engine::Image* lastReadStoryButtonImage = nullptr;
        engine::Node* ticketBase = nullptr;
        engine::Text* appVersion = nullptr;
        engine::Text* clientIdDisplay = nullptr;
        CommonTicketHeaderView* headerView = nullptr;
        ButtonView* storyContinueButton = nullptr;
        ButtonView* storySelectButton = nullptr;
        ButtonView* galleryButton = nullptr;
        ButtonView* supportMenuButton = nullptr;
        ButtonView* configButton = nullptr;
        ButtonView* enqueteReopenButton = nullptr;
        engine::Node* blind = nullptr;
        engine::PointerDownTrigger* deleteData = nullptr;
        engine::PointerDownTrigger* storyCheck = nullptr;
        engine::PointerDownTrigger* playMovie = nullptr;
        engine::PointerDownTrigger* enqueteTest = nullptr;
    };

    // "ID:" and at most the first eight characters of the client id.
    static std::string ClientIdText(std::string_view clientId);

    // Names TitlePresenter as the presenter type belonging to this root view.
    std::optional<PresenterType> RootPresenterAttribute() const override;
    engine::Camera* BaseCameraData() const override { return _cameraData.Get(); }

    // The next story's chapter pictures.
    static void RequireAssets(IAssetRequestHandler& handler, const MasterStory& story);
    // Needs SetParts first, as it writes straight into the header view and the text parts.
    void Initialize();
    // The asset map must already hold the pictures that RequireAssets asked for with the same
    // story.
    void SetLastUnlockedStory(const MasterStory& story, const IAssetMap& assetMap);
    // Leaves the loading node visible until one of the two Show methods below hides it.
    void HideScreenTap();
    engine::Task<void> ShowMenuAsync();
    engine::Task<void> ShowWaitForTapAsync();
    // Does nothing when the scene has no blind.
    void SetActiveBlind(bool active);

    // Goes through AreaEvent like the optional areas, although SetParts insists on this one.
    engine::Observable<engine::Unit> TapEvent() const;
    // The button events, from here to the survey button, dereference their part directly, so they
    // may be called only after SetParts.
    engine::Observable<engine::Unit> StoryContinueEvent() const { return _storyContinueButton->OnClickObservable(); }
    engine::Observable<engine::Unit> StorySelectEvent() const { return _storySelectButton->OnClickObservable(); }
    engine::Observable<engine::Unit> GalleryEvent() const { return _galleryButton->OnClickObservable(); }
    engine::Observable<engine::Unit> ConfigEvent() const { return _configButton->OnClickObservable(); }
    engine::Observable<engine::Unit> SupportMenuEvent() const { return _supportMenuButton->OnClickObservable(); }
    engine::Observable<engine::Unit> EnqueteReopenEvent() const { return _enqueteReopenButton->OnClickObservable(); }
    // Passed on from the ticket header, which owns the control behind it.
    engine::Observable<engine::Unit> RecoverTicketEvent() const { return _headerView->RecoverTicketEvent(); }
    // The area events below tolerate a missing part: without its area, such an event simply never
    // fires.
    engine::Observable<engine::Unit> PlayMovieEvent() const { return AreaEvent(_playMovie); }
    engine::Observable<engine::Unit> DeleteDataEvent() const { return AreaEvent(_deleteData); }
    engine::Observable<engine::Unit> StoryCheckEvent() const { return AreaEvent(_storyCheck); }
    engine::Observable<engine::Unit> EnqueteEvent() const { return AreaEvent(_enqueteTest); }

    // Empty until SetLastUnlockedStory has run; afterwards it holds the story given there, not the
    // row read from the database.
    const std::optional<MasterStory>& LastUnlockedStory() const { return _lastUnlockedStory; }

    // Fails when a required part is missing.
    void SetParts(const Parts& parts);

private:
    // Shared by the tap event and the optional areas, so the handling of a missing area lives in
    // one place.
    static engine::Observable<engine::Unit> AreaEvent(const engine::ObjectPtr<engine::PointerDownTrigger>& area);

    // Apart from _lastUnlockedStory, these fields are set only by SetParts. A new required part
    // needs a Parts member, a field, an assignment and a place in the null check there.
    engine::ObjectPtr<engine::Camera> _cameraData;
    engine::ObjectPtr<engine::PointerDownTrigger> _tapStart;
    engine::ObjectPtr<engine::Node> _titleRoot;
    engine::ObjectPtr<engine::Node> _tapStartImage;
    engine::ObjectPtr<engine::Node> _loading;
    engine::ObjectPtr<engine::Animator> _animator;
    // The view's own copy, so it does not depend on the lifetime of the caller's story.
    std::optional<MasterStory> _lastUnlockedStory;
    // Shows the story's title; the field after it shows the name of the story's chapter.
    engine::ObjectPtr<engine::Text> _lastUnlockedStoryNum;
    engine::ObjectPtr<engine::Text> _lastUnlockedStoryName;
    // Both pictures belong to the story's chapter, so stories of one chapter share them.
    engine::ObjectPtr<engine::Image> _lastReadStoryRoundImage;
    engine::ObjectPtr<engine::Image> _lastReadStoryButtonImage;
    // Inactive while the story shown belongs to chapter 1.
    engine::ObjectPtr<engine::Node> _ticketBase;
    engine::ObjectPtr<engine::Text> _appVersion;
    engine::ObjectPtr<engine::Text> _clientIdDisplay;
    engine::ObjectPtr<CommonTicketHeaderView> _headerView;
    engine::ObjectPtr<ButtonView> _storyContinueButton;
    engine::ObjectPtr<ButtonView> _storySelectButton;
    engine::ObjectPtr<ButtonView> _galleryButton;
    engine::ObjectPtr<ButtonView> _supportMenuButton;
    engine::ObjectPtr<ButtonView> _configButton;
    // Initialize activates this button's node when the save data reports an available survey.
    engine::ObjectPtr<ButtonView> _enqueteReopenButton;
    // May be null, as may the four touch areas after it.
    engine::ObjectPtr<engine::Node> _blind;
    engine::ObjectPtr<engine::PointerDownTrigger> _deleteData;
    engine::ObjectPtr<engine::PointerDownTrigger> _storyCheck;
    engine::ObjectPtr<engine::PointerDownTrigger> _playMovie;
    engine::ObjectPtr<engine::PointerDownTrigger> _enqueteTest;
};

} // namespace ostrel

#pragma once

#include "framework/ButtonView.h"
#include "framework/IAssetMap.h"
#include "framework/SwitchContentsView.h"
#include "framework/View.h"

#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace ostrel {

class StorySelectStoryModel;

// One story in the story list: its thumbnail once read, its titles once unlocked, the lock
// mark, the ticket mark while a ticket is due, and the talk-selection badges.
class StorySelectStoryCellView final : public View {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StorySelectStoryCellView";
    static constexpr const char* LockedText = "？？？";

    // The chapter title and badges are optional.
    struct Parts {
        ButtonView* buttonView = nullptr;
        engine::Image* thumbnail = nullptr;
        SwitchContentsView* thumbnailSwitchContentsView = nullptr;
        engine::Node* talkSelectionBadgesRoot = nullptr;
        SwitchContentsView* happySelectionSwitchContentsView = nullptr;
        SwitchContentsView* loveSelectionSwitchContentsView = nullptr;
        engine::Text* chapterTitle = nullptr;
        engine::Text* title = nullptr;
        engine::Node* ticketIcon = nullptr;
        engine::Node* locked = nullptr;
    };

    // The title of a cell without a chapter-title element: subtitle, a no-break space, title.
    static std::string CombinedTitle(std::string_view subTitle, std::string_view title);

    void Initialize(const StorySelectStoryModel& story, const IAssetMap& assetMap);
    engine::Observable<engine::Unit> ClickEvent() const { return _buttonView->OnClickObservable(); }

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<ButtonView> _buttonView;
    engine::ObjectPtr<engine::Image> _thumbnail;
    engine::ObjectPtr<SwitchContentsView> _thumbnailSwitchContentsView;
    engine::ObjectPtr<engine::Node> _talkSelectionBadgesRoot;
    engine::ObjectPtr<SwitchContentsView> _happySelectionSwitchContentsView;
    engine::ObjectPtr<SwitchContentsView> _loveSelectionSwitchContentsView;
    engine::ObjectPtr<engine::Text> _chapterTitle;
    engine::ObjectPtr<engine::Text> _title;
    engine::ObjectPtr<engine::Node> _ticketIcon;
    engine::ObjectPtr<engine::Node> _locked;
};

} // namespace ostrel

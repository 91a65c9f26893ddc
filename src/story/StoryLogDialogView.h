#pragma once

#include "story/LogTextContent.h"

#include "framework/ButtonView.h"
#include "framework/DialogView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/rx/Observable.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/ScrollView.h"

#include <memory>
#include <string_view>
#include <vector>

namespace ostrel {

// The story log: the speech and narration read so far, in order, each followed by a card for
// every dictionary word it links; opened at its end.
class StoryLogDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StoryLogDialogView";
    static constexpr std::string_view LinkTagRegex = "<link=(?<id>\\w+)>";
    // The layout settles over this many frames before the log scrolls to its end.
    static constexpr int ScrollDelayFrames = 5;

    // The speakers' icons of the entries that show.
    static void RequireAssets(const std::vector<LogTextContent>& contents, IAssetRequestHandler& handler);
    static engine::Task<StoryLogDialogView*> LoadAsync();

    using DialogView::Initialize;
    // Builds the entries, hidden until shown, and scrolls to the last one once laid out.
    void Initialize(const std::vector<LogTextContent>& contents, const IAssetMap& assetMap);
    // The close button's clicks and any touch going down on the close area.
    engine::Observable<engine::Unit> CloseEvent() const;

    // Waits for the layout to settle, then scrolls; ends early when the view goes.
    engine::Task<void> ScrollToAsync(engine::ObjectPtr<engine::Node> entry, float align);
    // Brings the entry to the viewport, its lower edge at the bottom with align 0 and its upper
    // edge at the top with align 1. Content that is not taller than the viewport does not move.
    void ScrollTo(const engine::Node& entry, float align);
    // The vertical position (0 bottom, 1 top) that shows an entry at local height y with rect
    // bottom b and height h, in content of height `content` behind a viewport of height
    // `viewport`; none when the content is not taller than the viewport.
    static std::optional<float> ScrollPosition(float content, float viewport, float y, float b, float h, float align);

    engine::RectTransform* ScrollRoot() const { return _scrollRoot.Get(); }
    engine::ScrollView* Scroll() const { return _scrollView.Get(); }

    // Set by the template.
    struct Parts {
        ButtonView* closeButton = nullptr;
        engine::PointerDownTrigger* closeArea = nullptr;
        std::shared_ptr<const engine::GameObjectTemplate> monologueTemplate;
        std::shared_ptr<const engine::GameObjectTemplate> serifTemplate;
        std::shared_ptr<const engine::GameObjectTemplate> tipsTemplate;
        engine::RectTransform* scrollRoot = nullptr;
        engine::ScrollView* scrollView = nullptr;
    };
    void SetParts(Parts parts);

private:
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<engine::PointerDownTrigger> _closeArea;
    std::shared_ptr<const engine::GameObjectTemplate> _monologueTemplate;
    std::shared_ptr<const engine::GameObjectTemplate> _serifTemplate;
    std::shared_ptr<const engine::GameObjectTemplate> _tipsTemplate;
    engine::ObjectPtr<engine::RectTransform> _scrollRoot;
    engine::ObjectPtr<engine::ScrollView> _scrollView;
};

} // namespace ostrel

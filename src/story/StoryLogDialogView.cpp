/*
 * Turns the log's contents into a column of entries and opens it at the end. RequireAssets has to
 * run and its assets be loaded before Initialize, which looks the icons up by the same paths.
 * Initialize instantiates entries and cards in order, remembers the last one and starts a delayed
 * scroll to it. ScrollTo reads the laid-out rects and leaves the arithmetic to ScrollPosition.
 */
#include "story/StoryLogDialogView.h"

#include "story/StoryLogDialogMonologueView.h"
#include "story/StoryLogDialogSerifView.h"
#include "story/StoryLogDialogTipsView.h"

#include "masterdata/MasterManager.h"
#include "masterdata/scenario/Paragraph.h"

#include "engine/assets/Sprite.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/rx/Merge.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ostrel {

void StoryLogDialogView::RequireAssets(const std::vector<LogTextContent>& contents, IAssetRequestHandler& handler)
{
    // Entries with an empty message are skipped here as in Initialize, so no icon is loaded for
    // them.
    for (const LogTextContent& content : contents)
        if (!content.Message.empty() && !content.SpeakerImagePath.empty())
            handler.RequireAsset<engine::Sprite>(content.SpeakerImagePath);
}

engine::Task<StoryLogDialogView*> StoryLogDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<StoryLogDialogView>();
    if (!view)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" has no story log view");
    // Checked once here, so the other methods use these parts without null checks.
    if (!view->_closeButton || !view->_closeArea || !view->_monologueTemplate || !view->_serifTemplate
        || !view->_tipsTemplate || !view->_scrollRoot || !view->_scrollView)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" lacks a part");
    co_return view;
}

void StoryLogDialogView::SetParts(Parts parts)
{
    _closeButton = parts.closeButton;
    _closeArea = parts.closeArea;
    _monologueTemplate = std::move(parts.monologueTemplate);
    _serifTemplate = std::move(parts.serifTemplate);
    _tipsTemplate = std::move(parts.tipsTemplate);
    _scrollRoot = parts.scrollRoot;
    _scrollView = parts.scrollView;
}

engine::Observable<engine::Unit> StoryLogDialogView::CloseEvent() const
{
    // Both sources are reduced to a bare unit event, so a subscriber cannot tell which one closed
    // the log.
    return engine::Merge(_closeButton->OnClickObservable(), _closeArea->OnPointerDownAsObservable().AsUnitObservable());
}

void StoryLogDialogView::Initialize(const std::vector<LogTextContent>& contents, const IAssetMap& assetMap)
{
    DialogView::Initialize();
    engine::Node& root = _scrollRoot->GetNode();
    const std::shared_ptr<const MemoryDatabase>& database = MasterManager::Instance().Database();
    // The last node created, be it an entry or a card; it stays null when no content has a
    // message.
    engine::Node* last = nullptr;
    for (const LogTextContent& content : contents) {
        if (content.Message.empty())
            continue;
        // An empty speaker marks narration.
        if (content.Speaker.empty()) {
            auto* entry = InstantiateWithPrefab<StoryLogDialogMonologueView>(*_monologueTemplate, &root);
            entry->Set(content.Message);
            last = &entry->GetNode();
        } else {
            auto* entry = InstantiateWithPrefab<StoryLogDialogSerifView>(*_serifTemplate, &root);
            // Stays null without an image path, which makes the entry hide its icon.
            std::shared_ptr<const engine::Sprite> icon;
            if (!content.SpeakerImagePath.empty())
                icon = assetMap.GetAsset<engine::Sprite>(content.SpeakerImagePath);
            entry->Set(content.Message, content.Speaker, std::move(icon));
            last = &entry->GetNode();
        }
        // Without master data the entries still show, only without cards.
        if (!database)
            continue;
        for (int32_t id : Paragraph::LinkedDictionaryWordIds(content.Message)) {
            const MasterDictionaryWord* word = nullptr;
            // A link to an unknown word gets no card and does not stop the others.
            if (!database->MasterDictionaryWordTable().TryFindById(id, word))
                continue;
            auto* tip = InstantiateWithPrefab<StoryLogDialogTipsView>(*_tipsTemplate, &root);
            tip->Set(*word);
            last = &tip->GetNode();
        }
    }
    if (last)
        ScrollToAsync(last, 0.0f).Forget();
}

engine::Task<void> StoryLogDialogView::ScrollToAsync(engine::ObjectPtr<engine::Node> entry, float align)
{
    // A handle rather than `this`, because the view or the entry may be destroyed during the wait;
    // both are tested afterwards.
    engine::ObjectPtr<StoryLogDialogView> self = this;
    co_await engine::DelayFrame(Loop(), ScrollDelayFrames);
    if (self && entry)
        ScrollTo(*entry, align);
}

std::optional<float> StoryLogDialogView::ScrollPosition(
    float content, float viewport, float y, float b, float h, float align)
{
    // Equal heights would divide by zero, and there is nothing to scroll then anyway.
    if (!(content > viewport))
        return std::nullopt;
    // content + y + b is the entry's lower edge above the content's bottom, as y counts down from
    // the top. With content 2000, viewport 1280 and a 100 high first entry (y -50, b -50), align 1
    // gives (2000 - 100 + 100 - 1280) / 720 = 1, the top. The last entry (y -1950) with align 0
    // gives 0, the bottom.
    const float position = (content + y + b + h * align - viewport * align) / (content - viewport);
    // Entries near an end can ask for a position beyond it: that last entry with align 1 gives
    // about -1.64, held at 0.
    return std::clamp(position, 0.0f, 1.0f);
}

void StoryLogDialogView::ScrollTo(const engine::Node& entry, float align)
{
    const engine::RectTransform* rect = entry.GetRectTransform();
    const engine::RectTransform* viewport = _scrollView->Viewport();
    if (!rect || !viewport)
        return;
    const engine::Rect own = rect->GetRect();
    // The local position is relative to the parent, so the entry must be a direct child of the
    // scroll root, as those made by Initialize are.
    std::optional<float> position
        = ScrollPosition(_scrollRoot->Size().y, viewport->Size().y, rect->LocalPosition().y, own.y, own.height, align);
    if (position)
        _scrollView->SetVerticalNormalizedPosition(*position);
}

} // namespace ostrel

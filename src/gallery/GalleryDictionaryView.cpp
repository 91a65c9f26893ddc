/*
 * Fills the word list and the text panel, and turns a press on an entry into that entry's index.
 * The press only emits the index: the texts and the mark change when the owner answers with
 * SetContent. SetParts must come before Initialize, which may run again for a new model.
 */
#include "gallery/GalleryDictionaryView.h"

#include "gallery/GalleryViews.h"

#include "engine/rx/AddTo.h"

namespace ostrel {

void GalleryDictionaryView::SetParts(const Parts& parts)
{
    _title = parts.title;
    _ruby = parts.ruby;
    _description = parts.description;
    _tabTemplate = parts.tabTemplate;
    _tabViewsRoot = parts.tabViewsRoot;
}

void GalleryDictionaryView::Initialize(const GalleryDictionaryModel& model)
{
    // Entries of an earlier call go first, or the old and new words would be listed together.
    for (auto& tab : _tabViews)
        if (tab)
            tab->Dispose();
    _tabViews.clear();
    const auto& words = model.ContentModels();
    if (words.empty()) {
        _title->SetText("");
        _ruby->SetText("");
        _description->SetText("");
        return;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        auto* tab = InstantiateWithPrefab<GalleryDictionaryTabView>(*_tabTemplate, _tabViewsRoot.Get());
        RequireView(tab, "GalleryDictionaryTabView", tab != nullptr);
        tab->SetName(words[i].Name());
        // Captured by value, since i moves on with the loop.
        const auto index = int32_t(i);
        engine::AddTo(
            tab->PointerDownEvent().Subscribe([this, index](const engine::Unit&) { _selectTabSubject.OnNext(index); }),
            tab->GetNode());
        _tabViews.push_back(tab);
    }
    SetContent(words.front(), 0);
}

void GalleryDictionaryView::SetContent(const GalleryDictionaryContentModel& content, int32_t index)
{
    // Every mark is set, not just the new one, which clears the previous selection.
    for (size_t i = 0; i < _tabViews.size(); ++i)
        if (_tabViews[i])
            _tabViews[i]->SetSelected(int32_t(i) == index);
    _title->SetText(content.Name());
    _ruby->SetText(content.Ruby());
    _description->SetText(content.Description());
}

} // namespace ostrel

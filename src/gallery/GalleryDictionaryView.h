#pragma once

#include "gallery/GalleryDictionaryModel.h"
#include "gallery/GalleryDictionaryTabView.h"

#include "framework/View.h"

#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/ui/Text.h"

#include <memory>
#include <vector>

namespace ostrel {

// The words tab: a list of the unlocked words and the text of the chosen one.
class GalleryDictionaryView final : public View {
public:
    struct Parts {
        engine::Text* title = nullptr;
        engine::Text* ruby = nullptr;
        engine::Text* description = nullptr;
        std::shared_ptr<const engine::GameObjectTemplate> tabTemplate;
        engine::Node* tabViewsRoot = nullptr;
    };

    // Rebuilds the list and shows the first word; with no words, empty texts.
    void Initialize(const GalleryDictionaryModel& model);
    // Marks the word at the index and shows its texts.
    void SetContent(const GalleryDictionaryContentModel& content, int32_t index);
    engine::Observable<int32_t> SelectTabEvent() const { return _selectTabSubject.AsObservable(); }

    const std::vector<engine::ObjectPtr<GalleryDictionaryTabView>>& TabViews() const { return _tabViews; }
    const engine::Text& Title() const { return *_title; }
    const engine::Text& Ruby() const { return *_ruby; }
    const engine::Text& Description() const { return *_description; }

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Text> _title;
    engine::ObjectPtr<engine::Text> _ruby;
    engine::ObjectPtr<engine::Text> _description;
    std::shared_ptr<const engine::GameObjectTemplate> _tabTemplate;
    engine::ObjectPtr<engine::Node> _tabViewsRoot;
    engine::Subject<int32_t> _selectTabSubject;
    std::vector<engine::ObjectPtr<GalleryDictionaryTabView>> _tabViews;
};

} // namespace ostrel

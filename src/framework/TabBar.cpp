/*
 * Turns pointer presses on unfocused tabs into index events, and redraws the row from the focused
 * index. A press changes nothing here: the focus moves when the subscriber calls ChangeFocus,
 * which updates the index and then the view.
 */
#include "framework/TabBar.h"

#include "engine/rx/AddTo.h"
#include "engine/ui/PointerDownTrigger.h"

namespace ostrel {

void TabBar::Initialize(std::vector<Content> contents, int initialFocusedIndex)
{
    _contents = std::move(contents);
    _focusedIndex = initialFocusedIndex;
    for (size_t i = 0; i < _contents.size(); ++i)
        SetupButton(_contents[i], static_cast<int>(i));
    UpdateView();
}

void TabBar::SetupButton(const Content& content, int index)
{
    engine::Node* off = content.tabBarItemOff.Get();
    // A tab without an off object gets no trigger and so reports no presses.
    if (!off)
        return;
    auto* trigger = off->GetComponent<engine::PointerDownTrigger>();
    if (!trigger)
        trigger = &off->AddComponent<engine::PointerDownTrigger>();
    // The callback captures this, so the subscription is tied to the bar's own node rather than
    // the tab's.
    engine::AddTo(
        trigger->OnPointerDownAsObservable().Subscribe([this, index] { _onClickSubject.OnNext(index); }), GetNode());
}

// The index isn't range-checked: one that matches no tab, such as -1, shows them all off with no
// container.
void TabBar::ChangeFocus(int index)
{
    _focusedIndex = index;
    UpdateView();
}

void TabBar::UpdateView()
{
    for (size_t i = 0; i < _contents.size(); ++i) {
        const Content& content = _contents[i];
        TrySetActive(content.tabBarItemOn.Get(), false);
        TrySetActive(content.tabBarItemOff.Get(), false);
        TrySetActive(content.tabContainer.Get(), false);
        if (static_cast<int>(i) == _focusedIndex) {
            TrySetActive(content.tabBarItemOn.Get(), true);
            TrySetActive(content.tabContainer.Get(), true);
        } else {
            TrySetActive(content.tabBarItemOff.Get(), true);
        }
    }
}

void TabBar::TrySetActive(engine::Node* target, bool active)
{
    if (target)
        target->SetActive(active);
}

} // namespace ostrel

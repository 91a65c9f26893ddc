/*
 * Keeps the chosen index within the options and builds the open list from fresh nodes each time it
 * is shown. Show creates a blocker and a list with one clickable item per option. A tap on an item
 * goes through Choose, which closes both and then sets the value; a tap on the blocker just closes
 * them. Set changes value and caption together and can notify, while SetOptions and ClearOptions
 * change the value silently.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CurrentValueStream.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

int Dropdown::Clamped(int value) const
{
    // Without options the upper bound below would be -1, under the lower bound, which std::clamp
    // does not allow.
    if (_options.empty())
        return 0;
    return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::SetOptions(std::vector<OptionData> options)
{
    _options = std::move(options);
    // Subscribers are not told: with value 4, a new list of three options quietly makes it 2.
    _value = Clamped(_value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        _options.push_back({text});
}

void Dropdown::ClearOptions()
{
    _options.clear();
    _value = 0;
}

void Dropdown::Set(int value, bool notify)
{
    // Clamping comes before the comparison, so with three options and value 2, a request for 9 is
    // no change.
    value = Clamped(value);
    if (value == _value)
        return;
    _value = value;
    // The caption is redrawn before the notification, so a subscriber finds both already up to
    // date.
    RefreshShownValue();
    if (notify)
        _valueChanged.OnNext(_value);
}

void Dropdown::RefreshShownValue()
{
    if (Text* caption = _captionText.Get())
        caption->SetText(_options.empty() ? std::string() : _options[static_cast<size_t>(_value)].text);
}

Observable<int> Dropdown::OnValueChangedAsObservable() const
{
    return CurrentValueThenChanges(*this, _valueChanged, [](const Dropdown& dropdown) { return dropdown.Value(); });
}

void Dropdown::OnPointerClick(const PointerEventData&)
{
    if (IsInteractable())
        Show();
}

void Dropdown::Show()
{
    RectTransform* own = GetNode().GetRectTransform();
    if (IsExpanded() || !own || !IsInteractable())
        return;
    Canvas* canvas = GetNode().GetComponentInParent<Canvas>(true);
    if (!canvas)
        return;

    // The blocker covers the root canvas just under the list, so a tap beside the list closes it.
    Node& blocker = Node::CreateRect("Blocker", &canvas->RootCanvas().GetNode());
    blocker.GetRectTransform()->Stretch();
    Canvas& blockerCanvas = blocker.AddComponent<Canvas>();
    blockerCanvas.SetOverrideSorting(true);
    // 29999: one below the list, so the items win over the blocker where they overlap.
    blockerCanvas.SetSortOrder(ListSortOrder - 1);
    // The clear image is there to be hit: the raycaster tests the groups' alpha, not the graphic's
    // own colour.
    blocker.AddComponent<Image>().SetColor(Color::Clear());
    // The blocker hangs under the root canvas, not under the dropdown, so its action checks that
    // the dropdown still exists.
    blocker.AddComponent<ClickTarget>([self = ObjectPtr<Dropdown>(this)] {
        if (Dropdown* dropdown = self.Get())
            dropdown->Hide();
    });
    _blocker = blocker;

    Node& list = Node::CreateRect("Dropdown List", &GetNode());
    Canvas& listCanvas = list.AddComponent<Canvas>();
    listCanvas.SetOverrideSorting(true);
    listCanvas.SetSortOrder(ListSortOrder);
    const Vector2 size = own->Size();
    const auto count = static_cast<float>(_options.size());
    RectTransform& listRect = *list.GetRectTransform();
    // Anchored to the dropdown's bottom edge with the pivot at its own top, the list hangs below
    // at the same width. Three options at height 30 make it 90 high, with items at 0, -30 and -60.
    listRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    listRect.SetPivot({0.5f, 1.0f});
    listRect.SetSizeDelta({0.0f, size.y * count});
    listRect.SetAnchoredPosition({0.0f, 0.0f});
    for (size_t i = 0; i < _options.size(); ++i) {
        Node& item = Node::CreateRect("Item " + std::to_string(i) + ": " + _options[i].text, &list);
        RectTransform& itemRect = *item.GetRectTransform();
        itemRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        itemRect.SetPivot({0.5f, 1.0f});
        itemRect.SetSizeDelta({0.0f, size.y});
        itemRect.SetAnchoredPosition({0.0f, -size.y * static_cast<float>(i)});
        item.AddComponent<Image>();
        item.AddComponent<ClickTarget>([self = ObjectPtr<Dropdown>(this), index = static_cast<int>(i)] {
            if (Dropdown* dropdown = self.Get())
                dropdown->Choose(index);
        });
        Node& label = Node::CreateRect("Item Label", &item);
        label.GetRectTransform()->Stretch();
        Text& text = label.AddComponent<Text>();
        text.SetText(_options[i].text);
        text.SetRaycastTarget(false);
    }
    _list = list;
}

void Dropdown::Hide()
{
    // Out of sight and out of reach now; removed at the end of the frame, since this may run
    // inside one of their own click handlers.
    for (const ObjectPtr<Node>& part : {_list, _blocker}) {
        // Null when the list is not open, so OnDisable can call Hide at any time.
        if (Node* node = part.Get()) {
            node->SetActive(false);
            Destroy(*node);
        }
    }
    // IsExpanded reads _list, so it turns false now although the node lasts until the end of the
    // frame.
    _list.Reset();
    _blocker.Reset();
}

void Dropdown::Choose(int index)
{
    // Closing first lets a subscriber to the new value find the list closed, and even open it
    // again.
    Hide();
    SetValue(index);
}

} // namespace engine

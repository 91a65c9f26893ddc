#pragma once

#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite;

// A choice of one option from a list. Its caption shows the chosen option's text. A click
// opens the list: a "Dropdown List" node under the dropdown with one "Item <i>: <text>"
// node per option below the dropdown, over a "Blocker" covering the screen; tapping an item
// chooses it, tapping the blocker closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image = {};
    };

    // Calls its action on a click; what the open list is made of.
    class ClickTarget : public Component, public IPointerClickHandler {
    public:
        explicit ClickTarget(std::function<void()> action) : _action(std::move(action)) { }
        void OnPointerClick(const PointerEventData&) override { _action(); }

    private:
        std::function<void()> _action;
    };

    static constexpr int ListSortOrder = 30000;

    const std::vector<OptionData>& Options() const { return _options; }
    // The value is kept (clamped into the new range); the caption is not redrawn until
    // RefreshShownValue or the next change of the value.
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int Value() const { return _value; }
    // Clamped to the options (0 without any); a change is reported synchronously and redraws
    // the caption.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }

    Text* CaptionText() const { return _captionText.Get(); }
    void SetCaptionText(Text* caption) { _captionText = caption; }
    // Shows the chosen option's text in the caption (empty without options).
    void RefreshShownValue();

    bool IsExpanded() const { return static_cast<bool>(_list); }
    void Show();
    void Hide();

    // The current value at once on subscribing, then every change.
    Observable<int> OnValueChangedAsObservable() const;

    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    void OnDisable() override { Hide(); }
    void OnDestroy() override { _valueChanged.OnCompleted(); }

private:
    void Set(int value, bool notify);
    int Clamped(int value) const;
    void Choose(int index);

    std::vector<OptionData> _options;
    int _value = 0;
    ObjectPtr<Text> _captionText;
    ObjectPtr<Node> _list;
    ObjectPtr<Node> _blocker;
    Subject<int> _valueChanged;
};

} // namespace engine

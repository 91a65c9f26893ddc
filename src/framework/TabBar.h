#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <vector>

namespace ostrel {

// A row of tabs, each shown "on" when focused and "off" otherwise, with a container shown
// for the focused one. Tapping a tab that is off reports its index; the owner decides
// whether to move the focus (ChangeFocus), the bar never does.
class TabBar : public engine::Component {
public:
    // Parts of one tab in the template; any may be missing.
    struct Content {
        engine::ObjectPtr<engine::Node> tabBarItemOn;
        engine::ObjectPtr<engine::Node> tabBarItemOff;
        engine::ObjectPtr<engine::Node> tabContainer;
    };

    engine::Observable<int> OnClickObservable() const { return _onClickSubject.AsObservable(); }
    int CurrentFocus() const { return _focusedIndex; }

    void Initialize(std::vector<Content> contents, int initialFocusedIndex);
    void ChangeFocus(int index);
    void UpdateView();

    static void TrySetActive(engine::Node* target, bool active);

private:
    // Every pointer down on the tab's off object reports the index, as long as the bar lives.
    void SetupButton(const Content& content, int index);

    std::vector<Content> _contents;
    int _focusedIndex = 0;
    engine::Subject<int> _onClickSubject;
};

} // namespace ostrel

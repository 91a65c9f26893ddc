#pragma once

#include "engine/ui/PointerEventData.h"

#include <string_view>

namespace engine {

// What a component implements to receive events from the InputRouter. The router looks for
// handlers from the node under the pointer upwards and delivers to every active, enabled
// handler component of the first node that has one.

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Down and up over the same node.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// Enter and exit go to every handler on the nodes between the common ancestor of the old and
// the new node under the pointer and those nodes: exits deepest first, then enters from the
// top down.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

// The drag target is chosen at pointer down; a drag begins once the pointer has moved the
// drag threshold away from the press.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

// The control that keyboard input goes to. It takes focus when a press lands on it and
// loses it when a press lands anywhere else.
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnFocus() = 0;
    virtual void OnFocusLost() = 0;
    virtual void OnTextInput(std::string_view text) = 0;
    virtual void OnBackspace() = 0;
    virtual void OnSubmit() = 0;
};

} // namespace engine

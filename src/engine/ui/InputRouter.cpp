#include "engine/ui/InputRouter.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

namespace {

// Handlers on one node, taken before any runs: a handler may destroy the others.
template <class Handler> std::vector<ObjectPtr<Component>> HandlersOn(const Node& node)
{
    std::vector<ObjectPtr<Component>> handlers;
    for (Component* component : node.GetComponents<Component>())
        if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component))
            handlers.emplace_back(component);
    return handlers;
}

template <class Handler> bool HasHandler(const Node& node)
{
    for (Component* component : node.GetComponents<Component>())
        if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component))
            return true;
    return false;
}

template <class Handler> Node* FindHandlerNode(Node* start)
{
    for (Node* node = start; node; node = node->Parent())
        if (HasHandler<Handler>(*node))
            return node;
    return nullptr;
}

// The node itself and its ancestors, as handles that survive destruction along the way.
std::vector<ObjectPtr<Node>> ChainOf(Node* node)
{
    std::vector<ObjectPtr<Node>> chain;
    for (; node; node = node->Parent())
        chain.emplace_back(node);
    return chain;
}

// One event on its way to the handlers. A handler may end the press being delivered (a pointer
// up dispatched from inside it) or begin another with the same pointer: the rest of the event
// then goes to nobody. A handler that throws does not stop the others; the first exception is
// rethrown once the event has been delivered.
class Delivery {
public:
    explicit Delivery(std::function<bool()> live) : _live(std::move(live)) { }

    bool Live() const { return _live(); }

    template <class Handler, class Call> void Execute(Node* node, Call call)
    {
        if (!node)
            return;
        for (const ObjectPtr<Component>& handler : HandlersOn<Handler>(*node)) {
            if (!Live())
                return;
            Component* component = handler.Get();
            if (!component || !component->IsActiveAndEnabled())
                continue;
            try {
                call(*dynamic_cast<Handler*>(component));
            } catch (...) {
                if (!_error)
                    _error = std::current_exception();
            }
        }
    }

    void RethrowFirstError()
    {
        if (_error)
            std::rethrow_exception(std::exchange(_error, nullptr));
    }

private:
    std::function<bool()> _live;
    std::exception_ptr _error;
};

// Exit from the nodes the pointer leaves, deepest first, then enter into those it comes
// over, from the top down, up to the first ancestor they share. The hovered node moves one
// step before each call, so it always names the deepest node entered and not exited: what a
// nested event finds there is exactly what is still entered. Once a nested event has moved
// it, or ended the press, that event has taken over and this one stops.
void SetHovered(PointerEventData& data, Node* node, Delivery& delivery)
{
    Node* previous = data.pointerEnter.Get();
    if (previous == node)
        return;
    const std::vector<ObjectPtr<Node>> oldChain = ChainOf(previous);
    const std::vector<ObjectPtr<Node>> newChain = ChainOf(node);
    // Where each chain meets the other, found before any handler can destroy a node.
    auto meeting = [](const std::vector<ObjectPtr<Node>>& chain, const std::vector<ObjectPtr<Node>>& other) {
        size_t index = 0;
        while (index < chain.size() && std::find(other.begin(), other.end(), chain[index]) == other.end())
            ++index;
        return index;
    };
    const size_t exits = meeting(oldChain, newChain);
    const size_t enters = meeting(newChain, oldChain);
    // False once a nested event has moved the hover or ended the press.
    auto stillOurs = [&](const ObjectPtr<Node>& hovered) { return delivery.Live() && data.pointerEnter == hovered; };
    for (size_t i = 0; i < exits; ++i) {
        const ObjectPtr<Node> above = i + 1 < oldChain.size() ? oldChain[i + 1] : nullptr;
        Node* exited = oldChain[i].Get();
        data.pointerEnter = above;
        delivery.Execute<IPointerExitHandler>(
            exited, [&](IPointerExitHandler& handler) { handler.OnPointerExit(data); });
        if (!stillOurs(above))
            return;
    }
    for (size_t i = enters; i-- > 0;) {
        Node* entered = newChain[i].Get();
        data.pointerEnter = newChain[i];
        delivery.Execute<IPointerEnterHandler>(
            entered, [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(data); });
        if (!stillOurs(newChain[i]))
            return;
    }
}

} // namespace

InputRouter::InputRouter(FrameLoop& loop) : _loop(loop), _queue(std::make_shared<InputQueue>()), _backend(_queue)
{
    _step = _loop.AddStep(LoopPhase::Input, 0, [this] { RunInputStep(); });
}

InputRouter::~InputRouter()
{
    _loop.RemoveStep(_step);
}

InputRouter& InputRouter::Current()
{
    return FrameLoop::Current().Service<InputRouter>();
}

void InputRouter::SetBackend(std::shared_ptr<InputBackend> backend)
{
    _backend = backend ? std::move(backend) : _queue;
}

Graphic* InputRouter::Raycast(Vector2 screenPoint) const
{
    return GraphicRaycaster::Raycast(_loop.Service<SceneRegistry>(), screenPoint);
}

std::vector<Graphic*> InputRouter::RaycastAll(Vector2 screenPoint) const
{
    return GraphicRaycaster::RaycastAll(_loop.Service<SceneRegistry>(), screenPoint);
}

void InputRouter::RunInputStep()
{
    std::erase_if(_touches, [](const Touch& touch) { return touch.phase == TouchPhase::Ended; });
    for (Touch& touch : _touches) {
        const bool ends
            = std::find(_endInNextFrame.begin(), _endInNextFrame.end(), touch.pointerId) != _endInNextFrame.end();
        touch.phase = ends ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    _endInNextFrame.clear();
    for (InputEvent& event : _backend->Poll())
        _pending.push_back(std::move(event));
    if (!_pending.empty())
        FitCanvasesToANewScreen();
    while (!_pending.empty()) {
        InputEvent event = std::move(_pending.front());
        _pending.pop_front();
        Dispatch(event);
    }
}

void InputRouter::FitCanvasesToANewScreen()
{
    const Screen& screen = _loop.Service<Screen>();
    if (screen.Width() == _screenWidth && screen.Height() == _screenHeight)
        return;
    _screenWidth = screen.Width();
    _screenHeight = screen.Height();
    for (Canvas* canvas : _loop.Service<SceneRegistry>().FindAllActive<Canvas>())
        canvas->FitToScreen(screen);
}

void InputRouter::Dispatch(const InputEvent& event)
{
    switch (event.kind) {
    case InputEventKind::PointerDown:
        RecordTouch(event, TouchPhase::Began);
        PointerDown(event);
        break;
    case InputEventKind::PointerMove:
        if (_pointers.contains(event.pointerId))
            RecordTouch(event, TouchPhase::Moved);
        PointerMove(event);
        break;
    case InputEventKind::PointerUp:
        if (_pointers.contains(event.pointerId))
            RecordTouch(event, TouchPhase::Ended);
        PointerUp(event);
        break;
    case InputEventKind::BackKey:
        _backKey.OnNext(Unit {});
        break;
    case InputEventKind::Text:
    case InputEventKind::Backspace:
    case InputEventKind::Submit:
        DeliverText(event);
        break;
    }
}

void InputRouter::SetFocus(Component* control)
{
    Component* previous = _focused.Get();
    if (previous == control)
        return;
    _focused = control;
    if (auto* handler = dynamic_cast<ITextInputHandler*>(previous))
        handler->OnFocusLost();
    // The old control may have moved the focus again, or destroyed the new one.
    if (_focused.Get() != control)
        return;
    if (auto* handler = dynamic_cast<ITextInputHandler*>(control))
        handler->OnFocus();
}

bool InputRouter::IsCurrentPress(const std::shared_ptr<PointerEventData>& data) const
{
    auto found = _pointers.find(data->pointerId);
    return found != _pointers.end() && found->second == data;
}

void InputRouter::PointerDown(const InputEvent& event)
{
    if (_pointers.contains(event.pointerId)) {
        PointerUp(event);
        if (_pointers.contains(event.pointerId))
            return; // the release's handlers pressed this pointer again: their press stands
    }
    // The press lives in this handle as long as the event needs it, whatever handlers do to
    // the map.
    auto data = std::make_shared<PointerEventData>();
    data->pointerId = event.pointerId;
    data->position = event.position;
    data->pressPosition = event.position;
    data->eligibleForClick = true;
    _pointers[event.pointerId] = data;
    Delivery delivery([this, data] { return IsCurrentPress(data); });

    Graphic* hit = Raycast(event.position);
    // Handles: any handler below may destroy what was hit.
    const ObjectPtr<Node> over = hit ? &hit->GetNode() : nullptr;
    SetHovered(*data, over.Get(), delivery);
    if (delivery.Live()) {
        Node* downNode = FindHandlerNode<IPointerDownHandler>(over.Get());
        // Set first, so a handler that throws still leaves the press to be released.
        data->pointerPress = downNode ? downNode : FindHandlerNode<IPointerClickHandler>(over.Get());
        data->pointerDrag = FindHandlerNode<IDragHandler>(over.Get());
        delivery.Execute<IPointerDownHandler>(
            downNode, [&](IPointerDownHandler& handler) { handler.OnPointerDown(*data); });
    }
    if (delivery.Live()) {
        Node* focusNode = FindHandlerNode<ITextInputHandler>(over.Get());
        SetFocus(focusNode ? HandlersOn<ITextInputHandler>(*focusNode).front().Get() : nullptr);
    }
    delivery.RethrowFirstError();
}

void InputRouter::PointerMove(const InputEvent& event)
{
    auto found = _pointers.find(event.pointerId);
    if (found == _pointers.end())
        return;
    std::shared_ptr<PointerEventData> data = found->second;
    Delivery delivery([this, data] { return IsCurrentPress(data); });
    data->delta = event.position - data->position;
    data->position = event.position;

    Graphic* hit = Raycast(event.position);
    SetHovered(*data, hit ? &hit->GetNode() : nullptr, delivery);

    Node* dragNode = data->pointerDrag.Get();
    if (delivery.Live() && dragNode && !data->dragging
        && (event.position - data->pressPosition).Length() >= _dragThreshold) {
        data->dragging = true;
        delivery.Execute<IBeginDragHandler>(dragNode, [&](IBeginDragHandler& handler) { handler.OnBeginDrag(*data); });
        Node* pressed = data->pointerPress.Get();
        if (delivery.Live() && pressed && pressed != data->pointerDrag.Get()) {
            delivery.Execute<IPointerUpHandler>(
                pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(*data); });
            data->eligibleForClick = false;
            data->pointerPress.Reset();
        }
    }
    if (delivery.Live() && data->dragging)
        delivery.Execute<IDragHandler>(data->pointerDrag.Get(), [&](IDragHandler& handler) { handler.OnDrag(*data); });
    delivery.RethrowFirstError();
}

void InputRouter::PointerUp(const InputEvent& event)
{
    auto found = _pointers.find(event.pointerId);
    if (found == _pointers.end())
        return;
    // Out of the map before any handler runs: handlers may press again with the same pointer
    // id. The release itself is delivered to the end.
    std::shared_ptr<PointerEventData> data = std::move(found->second);
    _pointers.erase(found);
    Delivery delivery([] { return true; });
    data->delta = event.position - data->position;
    data->position = event.position;

    Graphic* hit = Raycast(event.position);
    const ObjectPtr<Node> over = hit ? &hit->GetNode() : nullptr;
    SetHovered(*data, over.Get(), delivery);

    Node* pressed = data->pointerPress.Get();
    delivery.Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(*data); });
    pressed = data->pointerPress.Get();
    if (pressed && data->eligibleForClick && FindHandlerNode<IPointerClickHandler>(data->pointerEnter.Get()) == pressed)
        delivery.Execute<IPointerClickHandler>(
            pressed, [&](IPointerClickHandler& handler) { handler.OnPointerClick(*data); });
    if (data->dragging)
        delivery.Execute<IEndDragHandler>(
            data->pointerDrag.Get(), [&](IEndDragHandler& handler) { handler.OnEndDrag(*data); });
    data->eligibleForClick = false;
    data->pointerPress.Reset();
    data->dragging = false;
    SetHovered(*data, nullptr, delivery);
    delivery.RethrowFirstError();
}

void InputRouter::RecordTouch(const InputEvent& event, TouchPhase phase)
{
    auto found = std::find_if(
        _touches.begin(), _touches.end(), [&](const Touch& touch) { return touch.pointerId == event.pointerId; });
    if (found == _touches.end() || (phase == TouchPhase::Began && found->phase == TouchPhase::Ended)) {
        _touches.push_back({event.pointerId, event.position, phase});
        return;
    }
    found->position = event.position;
    if (found->phase != TouchPhase::Began)
        found->phase = phase;
    else if (phase == TouchPhase::Ended)
        _endInNextFrame.push_back(event.pointerId);
}

void InputRouter::DeliverText(const InputEvent& event)
{
    Component* focused = _focused.Get();
    auto* handler = dynamic_cast<ITextInputHandler*>(focused);
    if (!handler || !focused->IsActiveAndEnabled())
        return;
    switch (event.kind) {
    case InputEventKind::Text:
        handler->OnTextInput(event.text);
        break;
    case InputEventKind::Backspace:
        handler->OnBackspace();
        break;
    case InputEventKind::Submit:
        handler->OnSubmit();
        break;
    default:
        break;
    }
}

} // namespace engine

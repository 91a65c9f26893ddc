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

template <class Handler, class Call> void Execute(Node* node, Call call)
{
    if (!node)
        return;
    for (const ObjectPtr<Component>& handler : HandlersOn<Handler>(*node))
        if (Component* component = handler.Get(); component && component->IsActiveAndEnabled())
            call(*dynamic_cast<Handler*>(component));
}

// The node itself and its ancestors, as handles that survive destruction along the way.
std::vector<ObjectPtr<Node>> ChainOf(Node* node)
{
    std::vector<ObjectPtr<Node>> chain;
    for (; node; node = node->Parent())
        chain.emplace_back(node);
    return chain;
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
    if (auto* handler = dynamic_cast<ITextInputHandler*>(_focused.Get()))
        handler->OnFocus();
}

void InputRouter::PointerDown(const InputEvent& event)
{
    if (_pointers.contains(event.pointerId))
        PointerUp(event);
    PointerEventData& data = _pointers[event.pointerId];
    data.pointerId = event.pointerId;
    data.position = event.position;
    data.pressPosition = event.position;
    data.eligibleForClick = true;

    Graphic* hit = Raycast(event.position);
    // Handles: any handler below may destroy what was hit.
    const ObjectPtr<Node> over = hit ? &hit->GetNode() : nullptr;
    SetHovered(data, over.Get());

    Node* downNode = FindHandlerNode<IPointerDownHandler>(over.Get());
    // Set first, so a handler that throws still leaves the press to be released.
    data.pointerPress = downNode ? downNode : FindHandlerNode<IPointerClickHandler>(over.Get());
    data.pointerDrag = FindHandlerNode<IDragHandler>(over.Get());
    Execute<IPointerDownHandler>(downNode, [&](IPointerDownHandler& handler) { handler.OnPointerDown(data); });

    Node* focusNode = FindHandlerNode<ITextInputHandler>(over.Get());
    Component* focus = nullptr;
    if (focusNode)
        focus = HandlersOn<ITextInputHandler>(*focusNode).front().Get();
    SetFocus(focus);
}

void InputRouter::PointerMove(const InputEvent& event)
{
    auto found = _pointers.find(event.pointerId);
    if (found == _pointers.end())
        return;
    PointerEventData& data = found->second;
    data.delta = event.position - data.position;
    data.position = event.position;

    Graphic* hit = Raycast(event.position);
    SetHovered(data, hit ? &hit->GetNode() : nullptr);

    Node* dragNode = data.pointerDrag.Get();
    if (!dragNode)
        return;
    if (!data.dragging && (event.position - data.pressPosition).Length() >= _dragThreshold) {
        data.dragging = true;
        Execute<IBeginDragHandler>(dragNode, [&](IBeginDragHandler& handler) { handler.OnBeginDrag(data); });
        Node* pressed = data.pointerPress.Get();
        if (pressed && pressed != data.pointerDrag.Get()) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress.Reset();
        }
    }
    if (data.dragging)
        Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& handler) { handler.OnDrag(data); });
}

void InputRouter::PointerUp(const InputEvent& event)
{
    auto found = _pointers.find(event.pointerId);
    if (found == _pointers.end())
        return;
    // Moved out of the map: handlers may press again with the same pointer id.
    PointerEventData data = found->second;
    _pointers.erase(found);
    data.delta = event.position - data.position;
    data.position = event.position;

    Graphic* hit = Raycast(event.position);
    Node* over = hit ? &hit->GetNode() : nullptr;
    SetHovered(data, over);

    Node* pressed = data.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(data); });
    pressed = data.pointerPress.Get();
    if (pressed && data.eligibleForClick && FindHandlerNode<IPointerClickHandler>(data.pointerEnter.Get()) == pressed)
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& handler) { handler.OnPointerClick(data); });
    if (data.dragging)
        Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& handler) { handler.OnEndDrag(data); });
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.dragging = false;
    SetHovered(data, nullptr);
}

void InputRouter::SetHovered(PointerEventData& data, Node* node)
{
    Node* previous = data.pointerEnter.Get();
    if (previous == node)
        return;
    const ObjectPtr<Node> target = node;
    const std::vector<ObjectPtr<Node>> oldChain = ChainOf(previous);
    const std::vector<ObjectPtr<Node>> newChain = ChainOf(node);
    auto inChain = [](const std::vector<ObjectPtr<Node>>& chain, const ObjectPtr<Node>& wanted) {
        return std::find(chain.begin(), chain.end(), wanted) != chain.end();
    };
    for (const ObjectPtr<Node>& exited : oldChain) {
        if (inChain(newChain, exited))
            break;
        Execute<IPointerExitHandler>(exited.Get(), [&](IPointerExitHandler& handler) { handler.OnPointerExit(data); });
    }
    data.pointerEnter = target;
    for (const ObjectPtr<Node>& entered : newChain) {
        if (inChain(oldChain, entered))
            break;
        Execute<IPointerEnterHandler>(
            entered.Get(), [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(data); });
    }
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

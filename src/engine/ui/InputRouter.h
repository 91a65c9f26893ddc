#pragma once

#include "engine/async/Unit.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/InputBackend.h"
#include "engine/ui/InputQueue.h"
#include "engine/ui/PointerEventData.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Graphic;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

// A pointer as seen over one frame: for code that watches touches rather than handling
// events on objects.
struct Touch {
    int pointerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

// Takes the frame's input from the backend (an InputQueue unless another is set) in the
// Input phase (order 0) and delivers it (after refitting the canvases when the screen has
// changed since the last frame, so a touch meets the layout that is on screen): pointer events to the raycast target on
// top at the pointer, the back key to its stream, text to the focused control. A per-loop service.
//
// Pointers behave as touches: a pointer is over something only while it is down. Down:
// enter, then down on the first node upwards with a down handler (the press also goes to a
// click handler when there is no down handler). Move: exit and enter as the node under the
// pointer changes, and drag once the pointer has moved DragThreshold pixels from the press;
// a drag of something other than the pressed node releases the press (pointer up, no click).
// Up: up on the pressed node, click when the release is over that same node, end drag, exit.
//
// Handlers may dispatch events themselves (delivered at once), destroy nodes, or throw. A
// handler that ends the press being delivered, or presses the same pointer again, stops the
// rest of that event; a release is always delivered to the end. A handler that throws does not
// keep the event from the others; its exception leaves Dispatch once the event is delivered.
class InputRouter {
public:
    static constexpr float DefaultDragThreshold = 10.0f;

    explicit InputRouter(FrameLoop& loop);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    static InputRouter& Current();

    // The built-in queue, read whenever no other backend is set.
    InputQueue& Queue() { return *_queue; }
    // Null goes back to the queue.
    void SetBackend(std::shared_ptr<InputBackend> backend);

    // The raycast target drawn on top at a screen point, or null. Excluded: graphics that
    // are inactive, disabled, not raycast targets, outside any enabled canvas, under a
    // canvas group that does not block raycasts or whose combined alpha is 0, clipped away by
    // a RectMask2D, or on a canvas whose camera does not render.
    Graphic* Raycast(Vector2 screenPoint) const;
    // Every target at the point, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;

    Observable<Unit> BackKeyObservable() const { return _backKey.AsObservable(); }

    // Delivers one event now, as the Input phase does.
    void Dispatch(const InputEvent& event);

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // The control receiving text, if it is still there.
    Component* Focused() const { return _focused.Get(); }
    // Moves the focus (null clears it), telling the old and the new control.
    void SetFocus(Component* control);

    bool IsPointerDown(int pointerId) const { return _pointers.contains(pointerId); }
    // The pointers down during this frame's Input phase or released in it, in the order they
    // went down, with what happened to each in this frame. A touch that begins and ends in
    // the same frame reads "began" in it and "ended" in the next, so no press goes unseen.
    const std::vector<Touch>& Touches() const { return _touches; }

private:
    void RunInputStep();
    void FitCanvasesToANewScreen();
    // Whether the pointer's press is still the one this data was made for.
    bool IsCurrentPress(const std::shared_ptr<PointerEventData>& data) const;
    void PointerDown(const InputEvent& event);
    void PointerMove(const InputEvent& event);
    void PointerUp(const InputEvent& event);
    void DeliverText(const InputEvent& event);
    void RecordTouch(const InputEvent& event, TouchPhase phase);

    FrameLoop& _loop;
    FrameLoop::StepId _step;
    std::shared_ptr<InputQueue> _queue;
    std::shared_ptr<InputBackend> _backend;
    // Events polled but not yet delivered, so a handler that throws loses nothing after it.
    std::deque<InputEvent> _pending;
    // Shared with the event being delivered, which keeps its press while handlers change the map.
    std::map<int, std::shared_ptr<PointerEventData>> _pointers;
    std::vector<Touch> _touches;
    std::vector<int> _endInNextFrame;
    Subject<Unit> _backKey;
    ObjectPtr<Component> _focused;
    float _dragThreshold = DefaultDragThreshold;
    int _screenWidth = 0;
    int _screenHeight = 0;
};

} // namespace engine

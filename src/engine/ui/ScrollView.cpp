/*
 * Moves a content rectangle under a viewport by drag, inertia, spring and scrollbar. GetBounds
 * puts both rectangles in the viewport's space, and normalized positions, edge offsets and
 * scrollbar sizes are worked out from them. Drag events place the content directly; LateUpdate
 * then measures velocity during a drag, glides or springs after release, refreshes the scrollbars
 * and publishes the position if it changed. Axis 0 is x and 1 is y, and every move made here goes
 * through SetContentPosition, which holds a disabled axis still.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

#include <cmath>

namespace engine {

namespace {

float& At(Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

// A critically damped spring towards target, as springs in UIs commonly move.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x): for x = 1 it gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True once the step has reached or passed the target; stopping there keeps the spring from
    // swinging to the other side.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

// Dragging beyond the edge moves the content less and less the further it goes.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f)
        return 0.0f;
    // Grows towards viewSize without reaching it: for a view of 100, an overshoot of 100 gives
    // about 35.5 and one of 1000 about 84.6.
    const float magnitude = (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretching < 0.0f ? -magnitude : magnitude;
}

} // namespace

RectTransform* ScrollView::Viewport() const
{
    if (RectTransform* viewport = _viewport.Get())
        return viewport;
    return GetNode().GetRectTransform();
}

bool ScrollView::GetBounds(Bounds& view, Bounds& content) const
{
    const RectTransform* viewport = Viewport();
    const RectTransform* contentRect = _content.Get();
    if (!viewport || !contentRect)
        return false;
    const Rect viewRect = viewport->GetRect();
    view = {viewRect.Min(), viewRect.Max()};
    const Rect world = contentRect->WorldRect();
    content = {viewport->InverseTransformPoint(world.Min()).XY(), viewport->InverseTransformPoint(world.Max()).XY()};
    const Vector2 pivot = contentRect->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess
            = (At(view.max, axis) - At(view.min, axis)) - (At(content.max, axis) - At(content.min, axis));
        // Shares the missing length out by the pivot: with a view of 100, content of 60 and a
        // pivot of 0.25, the low edge moves down by 10 and the high edge up by 30.
        if (excess > 0.0f) {
            At(content.min, axis) -= excess * At(pivot, axis);
            At(content.max, axis) += excess * (1.0f - At(pivot, axis));
        }
    }
    return true;
}

float ScrollView::NormalizedPosition(int axis) const
{
    Bounds view;
    Bounds content;
    if (!GetBounds(view, content))
        return 0.0f;
    const float hidden = (At(content.max, axis) - At(content.min, axis)) - (At(view.max, axis) - At(view.min, axis));
    // With nothing hidden there is no range to divide by, so the result only tells which side the
    // content is on.
    if (hidden <= 0.0f)
        return At(view.min, axis) > At(content.min, axis) ? 1.0f : 0.0f;
    // For a view of 0..100 and content of -50..250, 200 is hidden and the position is 50 / 200 =
    // 0.25.
    return (At(view.min, axis) - At(content.min, axis)) / hidden;
}

void ScrollView::SetNormalizedPosition(float value, int axis)
{
    Bounds view;
    Bounds content;
    RectTransform* contentRect = _content.Get();
    if (!GetBounds(view, content) || std::isnan(value))
        return;
    const float hidden = (At(content.max, axis) - At(content.min, axis)) - (At(view.max, axis) - At(view.min, axis));
    // The inverse of NormalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
    // the viewport's.
    const float wantedMin = At(view.min, axis) - value * hidden;
    Vector2 position = contentRect->AnchoredPosition();
    At(position, axis) += wantedMin - At(content.min, axis);
    // A leftover glide would carry the content away from the new position in the next LateUpdate.
    At(_velocity, axis) = 0.0f;
    SetContentPosition(position);
    if (_movementType == MovementType::Clamped)
        SetContentPosition(contentRect->AnchoredPosition() + CalculateOffset(Vector2::Zero()));
}

// The result is the correction to add, not the overhang: a content edge 20 inside the viewport's
// low edge gives -20. As GetBounds makes the content at least as long as the view, a gap can open
// at one end of an axis at a time.
Vector2 ScrollView::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    Bounds view;
    Bounds content;
    if (_movementType == MovementType::Unrestricted || !GetBounds(view, content))
        return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? _horizontal : _vertical))
            continue;
        const float min = At(content.min, axis) + At(delta, axis);
        const float max = At(content.max, axis) + At(delta, axis);
        if (min > At(view.min, axis))
            At(offset, axis) = At(view.min, axis) - min;
        else if (max < At(view.max, axis))
            At(offset, axis) = At(view.max, axis) - max;
    }
    return offset;
}

void ScrollView::SetContentPosition(Vector2 position)
{
    RectTransform* content = _content.Get();
    if (!content)
        return;
    const Vector2 current = content->AnchoredPosition();
    if (!_horizontal)
        position.x = current.x;
    if (!_vertical)
        position.y = current.y;
    content->SetAnchoredPosition(position);
}

Vector2 ScrollView::ViewportPoint(Vector2 screenPoint) const
{
    // World space under a root canvas is screen space.
    return Viewport()->InverseTransformPoint(Vector3(screenPoint)).XY();
}

void ScrollView::OnBeginDrag(const PointerEventData& eventData)
{
    if (!_content || !Viewport())
        return;
    _dragging = true;
    _velocity = Vector2::Zero();
    // Drags are measured from this fixed pair of points, not from event deltas, so an edge
    // correction made in one event does not build up in the next.
    _pointerStart = ViewportPoint(eventData.position);
    _contentStart = _content->AnchoredPosition();
}

void ScrollView::OnDrag(const PointerEventData& eventData)
{
    RectTransform* content = _content.Get();
    if (!_dragging || !content)
        return;
    Vector2 position = _contentStart + (ViewportPoint(eventData.position) - _pointerStart);
    // GetBounds sees the content where it is now, so the wanted position is passed as a difference
    // from that.
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // This alone would pin the content to the edge. Pulled 100 too far in a view of 100, the
    // offset is -100; the elastic step below then subtracts about -35.5, leaving the content 35.5
    // past the edge.
    position += offset;
    if (_movementType == MovementType::Elastic) {
        const Rect view = Viewport()->GetRect();
        // Give back part of the overshoot, the further out the less.
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(const PointerEventData&)
{
    _dragging = false;
}

void ScrollView::LateUpdate()
{
    RectTransform* content = _content.Get();
    if (!content || !Viewport())
        return;
    const float deltaTime = Loop().GetTime().UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!_dragging && deltaTime > 0.0f && (offset != Vector2::Zero() || _velocity != Vector2::Zero())) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& velocity = At(_velocity, axis);
            if (_movementType == MovementType::Elastic && At(offset, axis) != 0.0f) {
                // The spring's target is the nearest allowed position, the current one plus its
                // correction.
                At(position, axis) = SmoothDamp(
                    At(position, axis), At(position, axis) + At(offset, axis), velocity, _elasticity, deltaTime);
                if (std::fabs(velocity) < 1.0f)
                    velocity = 0.0f;
            } else if (_inertia) {
                // Raising the rate to the elapsed time makes the decay independent of frame
                // length: at 0.135, one step of 0.5 s or two of 0.25 s both keep about 0.37 of the
                // velocity.
                velocity *= std::pow(_decelerationRate, deltaTime);
                // Exponential decay does not reach zero by itself, so a glide slower than 1 unit
                // per second is ended here.
                if (std::fabs(velocity) < 1.0f)
                    velocity = 0.0f;
                At(position, axis) += velocity * deltaTime;
            } else {
                velocity = 0.0f;
            }
        }
        if (_movementType == MovementType::Clamped)
            position += CalculateOffset(position - content->AnchoredPosition());
        SetContentPosition(position);
    } else if (_movementType == MovementType::Clamped && offset != Vector2::Zero()) {
        // Reached during a drag or when no time has passed: clamped content is put back in range
        // even then.
        SetContentPosition(content->AnchoredPosition() + offset);
    }

    // Read again after the moves above, so that the change since the last frame also covers drag
    // events and positions set from outside.
    const Vector2 position = content->AnchoredPosition();
    if (_dragging && _inertia && _hasPrevious && deltaTime > 0.0f) {
        const Vector2 newVelocity = (position - _previousPosition) / deltaTime;
        // Blending evens out jerky pointer movement: a 0.02 s frame takes over a fifth of the new
        // velocity, one of 0.1 s or longer all of it. The result is what the content glides on
        // with after release.
        _velocity = Vector2::Lerp(_velocity, newVelocity, std::min(1.0f, deltaTime * 10.0f));
    }
    // The first pass counts as a move, so subscribers receive a starting position.
    const bool moved = !_hasPrevious || position != _previousPosition;
    _previousPosition = position;
    _hasPrevious = true;
    // Done before publishing, so that observers find the scrollbars already in step.
    UpdateScrollbars();
    if (moved)
        _valueChanged.OnNext(GetNormalizedPosition());
}

void ScrollView::SetScrollbar(Scrollbar* scrollbar, int axis)
{
    // Without this a replaced scrollbar would go on moving the content.
    if (_scrollbarSubscriptions[axis])
        _scrollbarSubscriptions[axis]->Dispose();
    _scrollbarSubscriptions[axis].reset();
    _scrollbars[axis] = scrollbar;
    if (!scrollbar)
        return;
    // Skip the current value: attaching a scrollbar must not move the content.
    _scrollbarSubscriptions[axis] = scrollbar->OnValueChangedAsObservable().Skip(1).Subscribe(
        [this, axis](float value) { SetNormalizedPosition(value, axis); });
    UpdateScrollbars();
}

void ScrollView::UpdateScrollbars()
{
    Bounds view;
    Bounds content;
    if (!GetBounds(view, content))
        return;
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* scrollbar = _scrollbars[axis].Get();
        if (!scrollbar)
            continue;
        const float contentSize = At(content.max, axis) - At(content.min, axis);
        const float viewSize = At(view.max, axis) - At(view.min, axis);
        // A view of 100 on content of 400 gives a handle of 0.25.
        scrollbar->SetSize(contentSize > 0.0f ? Clamp01(viewSize / contentSize) : 1.0f);
        // A notification would come back through the subscription to SetNormalizedPosition, and
        // the scrollbar's clamped or snapped value would then displace the content.
        scrollbar->SetValueWithoutNotify(NormalizedPosition(axis));
    }
}

void ScrollView::OnDisable()
{
    // OnDrag ignores events once this is cleared, so a drag cut short by disabling needs a new
    // OnBeginDrag.
    _dragging = false;
    _velocity = Vector2::Zero();
}

void ScrollView::OnDestroy()
{
    // The subscribed callbacks hold a raw this pointer, so they must be released before the scroll
    // view goes away.
    for (DisposablePtr& subscription : _scrollbarSubscriptions)
        if (subscription)
            subscription->Dispose();
    _valueChanged.OnCompleted();
}

} // namespace engine

#pragma once

#include "engine/core/Math.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Scrollbar.h"

#include <cstdint>

namespace engine {

// A viewport onto a larger content rectangle (a child of the viewport) that the player drags.
// Normalized positions run from 0 (content's left or bottom edge at the viewport's) to 1
// (right or top edge). Clamped movement never lets the content leave the viewport's range;
// elastic movement lets it overshoot and springs it back over Elasticity seconds once
// released; with inertia a released drag glides on and slows down. Movement advances in
// LateUpdate on unscaled time.
class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType : uint8_t { Unrestricted, Elastic, Clamped };

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The scroll view's own rectangle when unset.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }

    bool Horizontal() const { return _horizontal; }
    bool Vertical() const { return _vertical; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    void SetVertical(bool vertical) { _vertical = vertical; }

    MovementType Movement() const { return _movementType; }
    void SetMovementType(MovementType type) { _movementType = type; }
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = seconds; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    // The fraction of velocity kept after one second.
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = Clamp01(rate); }

    Vector2 Velocity() const { return _velocity; }
    bool IsDragging() const { return _dragging; }

    float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
    // Not bounded: a value outside 0..1 places the content beyond its range, which clamped
    // movement corrects at once and elastic movement springs back from.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    Vector2 GetNormalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

    // A scrollbar follows the position and sets it when operated.
    void SetHorizontalScrollbar(Scrollbar* scrollbar) { SetScrollbar(scrollbar, 0); }
    void SetVerticalScrollbar(Scrollbar* scrollbar) { SetScrollbar(scrollbar, 1); }

    // The normalized position, in the LateUpdate of a frame in which the content moved.
    Observable<Vector2> OnValueChangedAsObservable() const { return _valueChanged.AsObservable(); }

    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
    };
    // The viewport's rectangle and the content's, in the viewport's space; content smaller
    // than the viewport counts as filling it.
    bool GetBounds(Bounds& view, Bounds& content) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    // How far the content, moved by delta, lies outside the range it may occupy.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    Vector2 ViewportPoint(Vector2 screenPoint) const;
    void SetScrollbar(Scrollbar* scrollbar, int axis);
    void UpdateScrollbars();

    ObjectPtr<RectTransform> _content;
    ObjectPtr<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;

    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _previousPosition;
    bool _hasPrevious = false;

    ObjectPtr<Scrollbar> _scrollbars[2];
    DisposablePtr _scrollbarSubscriptions[2];
    Subject<Vector2> _valueChanged;
};

} // namespace engine

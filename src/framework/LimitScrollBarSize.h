#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace ostrel {

// Keeps a scrollbar's handle at least a minimum length: the handle grows by what it lacks
// and its sliding area shrinks by as much, so the handle stays inside. Each frame works from
// the sizes recorded at the start, so the area never shrinks further frame after frame.
class LimitScrollBarSize : public engine::Component {
public:
    float MinRectSize() const { return _minRectSize; }
    void SetMinRectSize(float size) { _minRectSize = size; }

    // The scrollbar on the same object, looked up on first use.
    engine::Scrollbar* Scrollbar();

    void OnValueChanged(float value);

protected:
    void OnFirstUpdate() override;
    void Update() override;

private:
    float _minRectSize = 0.0f;
    engine::ObjectPtr<engine::RectTransform> _handle;
    engine::ObjectPtr<engine::RectTransform> _slidingArea;
    engine::ObjectPtr<engine::Scrollbar> _scrollbar;
    engine::Vector2 _handleSizeDelta;
    engine::Vector2 _slidingAreaSizeDelta;
};

} // namespace ostrel

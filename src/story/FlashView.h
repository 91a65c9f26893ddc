#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/CanvasGroup.h"

namespace ostrel {

// The short flash of the screen: up over a duration, then down over half a second.
class FlashView final : public engine::Component {
public:
    static constexpr float FallSeconds = 0.5f;

    // The rise follows the token; the fall, a tween, always runs to its end.
    engine::Task<void> ExecuteAsync(float duration, engine::CancellationToken token);

    // Set by the template.
    void SetCanvasGroup(engine::CanvasGroup& canvasGroup) { _canvasGroup = canvasGroup; }
    engine::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }

private:
    engine::ObjectPtr<engine::CanvasGroup> _canvasGroup;
};

} // namespace ostrel

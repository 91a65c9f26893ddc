#pragma once

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"

#include <functional>
#include <string_view>

namespace ostrel::Timelines {

// Pauses a timeline at its "Pause" signals and tells whoever loaded it, who resumes it.
class SignalReactor final : public engine::Component, public engine::SignalReceiver {
public:
    static constexpr std::string_view PauseSignalName = "Pause";

    // Set by the timeline's template; the reactor then receives the director's signals.
    void SetPlayableDirector(engine::PlayableDirector& director);

    void Pause();
    void Resume();

    void OnSignal(const engine::TimelineSignal& signal, engine::PlayableDirector& director) override;

    std::function<void()> OnPause;

private:
    engine::ObjectPtr<engine::PlayableDirector> _playableDirector;
};

} // namespace ostrel::Timelines

#pragma once

namespace engine {

class PlayableDirector;
struct TimelineSignal;

// Implemented by components that a director calls at its timeline's signals.
class SignalReceiver {
public:
    virtual void OnSignal(const TimelineSignal& signal, PlayableDirector& director) = 0;

protected:
    ~SignalReceiver() = default;
};

} // namespace engine

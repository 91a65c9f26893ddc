#pragma once

#include "engine/core/Component.h"

namespace engine {

// Base of the controls a player operates. A control reacts only while it is interactable:
// its own flag is set, every canvas group above allows interaction, and it is active and
// enabled.
class Selectable : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool IsInteractable() const;

private:
    bool _interactable = true;
};

} // namespace engine

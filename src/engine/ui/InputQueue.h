#pragma once

#include "engine/ui/InputBackend.h"

#include <string>

namespace engine {

// A backend that hands out what was pushed into it: the headless default, and how tests
// act as a person would.
class InputQueue final : public InputBackend {
public:
    void Push(InputEvent event) { _events.push_back(std::move(event)); }
    void PointerDown(Vector2 position, int pointerId = 0);
    void PointerMove(Vector2 position, int pointerId = 0);
    void PointerUp(Vector2 position, int pointerId = 0);
    void BackKey();
    void TypeText(std::string text);
    void Backspace();
    void Submit();

    std::vector<InputEvent> Poll() override;

private:
    std::vector<InputEvent> _events;
};

} // namespace engine

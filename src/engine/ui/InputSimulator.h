#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>

namespace engine {

class Node;
class InputRouter;

// Acts on the UI the way a person would, for tests and scripted runs: taps what is on screen,
// presses back, types. Everything goes through the router's input queue and is delivered in
// the next frame's Input phase.
class InputSimulator {
public:
    explicit InputSimulator(FrameLoop& loop = FrameLoop::Current());

    // Taps the centre of the node's world rectangle. The node is found by its path from a
    // scene root ("Dialog/Buttons/Ok") in the loaded scenes. Throws std::runtime_error, saying
    // why, when there is no such node, when it is inactive or has no rectangle, or when what is
    // on top at that point is not the node or one of its descendants.
    void Tap(std::string_view path, int pointerId = 0);
    void Tap(const Node& node, int pointerId = 0);
    // Down and up at a screen point, whatever is there.
    void TapAt(Vector2 point, int pointerId = 0);
    // Down at from, moves in steps, up at to.
    void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = 0);

    void PressBack();
    void Type(std::string text);
    void Submit();

    // The node at a path from a scene root, or null.
    Node* Find(std::string_view path) const;
    static Vector2 CenterOf(const Node& node);

private:
    InputRouter& _router;
    FrameLoop& _loop;
};

} // namespace engine

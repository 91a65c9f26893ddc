#pragma once

#include "framework/LayerDepth.h"
#include "framework/UICamera.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

// Small steps shared by the builders of view templates and scenes, on the 1080 x 1920
// reference canvas.
namespace ostrel::build {

// A rectangle node at `local` in its parent's rectangle, measured from the parent's bottom
// left corner.
engine::Node& Box(const std::string& name, engine::Node& parent, engine::Rect local);
// A rectangle node filling its parent.
engine::Node& Fill(const std::string& name, engine::Node& parent);
// A camera node carrying a UICamera at the depth; overlay cameras draw only once stacked.
UICamera& Camera(const std::string& name, engine::Node& parent, LayerDepth depth, engine::CameraRenderType type);
// A root canvas over the reference screen, drawn by the camera (over everything without one).
engine::Canvas& Canvas(const std::string& name, engine::Node& parent, engine::Camera* camera);
engine::Image& Panel(const std::string& name, engine::Node& parent, engine::Rect local, engine::Color color);
engine::Text& Label(
    const std::string& name, engine::Node& parent, engine::Rect local, const std::string& text, int fontSize);
// A clip fading the canvas group at `path` from one alpha to another.
std::shared_ptr<engine::AnimationClip> Fade(
    const std::string& name, const std::string& path, float from, float to, float seconds);

} // namespace ostrel::build

#pragma once

#include "framework/ButtonView.h"
#include "framework/UICamera.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

// Pieces shared by the support screens' templates, on the 1080 x 1920 reference canvas.
namespace ostrel::supportbuild {

// A dialog's two cameras, a dimmed full-screen background and a window canvas holding a light
// window at `window`.
struct DialogFrame {
    UICamera* backgroundCamera = nullptr;
    UICamera* windowCamera = nullptr;
    engine::Image* background = nullptr;
    engine::Node* windowCanvas = nullptr;
    engine::Node* window = nullptr;
};
DialogFrame Dialog(engine::Node& root, engine::Rect window, const std::string& title);

// An idle state, then "show" and "hide" fading the window canvas in and out.
std::shared_ptr<engine::AnimatorController> FadeController(
    const std::string& name, const std::string& show, const std::string& hide);

ButtonView& TextButton(const std::string& name, engine::Node& parent, engine::Rect local, const std::string& label);
// A single-line field with its text and placeholder.
engine::InputField& Field(const std::string& name, engine::Node& parent, engine::Rect local,
    const std::string& placeholder, engine::InputField::ContentType type = engine::InputField::ContentType::Standard);

} // namespace ostrel::supportbuild

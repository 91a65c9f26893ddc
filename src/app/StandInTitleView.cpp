/*
 * Builds a title scene entirely in code and names the presenter that belongs to its view.
 */
#include "app/StandInTitleView.h"

#include "app/StandInTitlePresenter.h"

#include "framework/ApplicationActivator.h"
#include "framework/TemplateBuilding.h"

#include "engine/core/Camera.h"
#include "engine/core/Node.h"

namespace ostrel {

std::optional<PresenterType> StandInTitleView::RootPresenterAttribute() const
{
    return PresenterType::Of<StandInTitlePresenter>();
}

void StandInTitleView::BuildScene(engine::Scene& scene)
{
    // The camera, canvas and view component all hang on this node's tree. The camera is made
    // before the canvas, which needs it, and the view gets the same one.
    engine::Node& root = engine::Node::CreateIn(scene, "TitleView", engine::TransformKind::Rect);
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    build::Panel("Background", canvas.GetNode(), {0.0f, 0.0f, 1080.0f, 1920.0f}, {0.12f, 0.1f, 0.16f, 1.0f});
    build::Label("Notice", canvas.GetNode(), {90.0f, 900.0f, 900.0f, 120.0f}, std::string(Notice), 36);
    root.AddComponent<StandInTitleView>().SetBaseCameraData(camera.Camera());
    // A separate node in the scene, not a child of the view.
    engine::Node::CreateIn(scene, "ApplicationActivator").AddComponent<ApplicationActivator>();
}

} // namespace ostrel

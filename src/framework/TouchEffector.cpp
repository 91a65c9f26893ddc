/*
 * Spawns a tap effect under the effector's node when the first touch begins, and destroys it after
 * its lifetime. Initialize builds the single instance, records it and leaves it switched off until
 * SetActive. Both the effects and the switching off wait on the loop's delays, so each coroutine
 * holds its node through an ObjectPtr and checks it after waking.
 */
#include "framework/TouchEffector.h"

#include "framework/UICamera.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputRouter.h"

namespace ostrel {
namespace {

int Milliseconds(float seconds)
{
    // Adding a half rounds to the nearest millisecond, where a plain cast could lose one to float
    // error. Suits non-negative times.
    return static_cast<int>(seconds * 1000.0f + 0.5f);
}

} // namespace

engine::ObjectPtr<TouchEffector> TouchEffector::_instance;

TouchEffector& TouchEffector::Initialize()
{
    if (TouchEffector* existing = Instance())
        return *existing;
    // The node is named by the path's last part, "TouchEffector".
    engine::Node& root = engine::Node::Create(std::string(PrefabPath.substr(PrefabPath.rfind('/') + 1)));
    Build(root);
    engine::KeepAcrossScenes(root);
    TouchEffector& effector = *root.GetComponent<TouchEffector>();
    _instance = effector;
    root.SetActive(false);
    return effector;
}

void TouchEffector::Build(engine::Node& root)
{
    auto& effector = root.AddComponent<TouchEffector>();
    engine::Node& cameraNode = engine::Node::Create("TouchEffectCamera", &root);
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.SetRenderType(engine::CameraRenderType::Overlay);
    cameraNode.AddComponent<UICamera>(LayerDepth::TouchEffect);
    effector.SetTouchEffectCamera(camera);
    effector.SetTapEffect(std::make_shared<engine::GameObjectTemplate>(
        "TapEffect", engine::TransformKind::Rect, [](engine::Node& effect) {
            effect.GetRectTransform()->SetSizeDelta({96.0f, 96.0f});
            effect.AddComponent<engine::Image>().SetRaycastTarget(false);
        }));
}

void TouchEffector::OnCreate()
{
    // The first effector passes this test both before _instance is set and after, when it points
    // to itself; only a later one is destroyed.
    if (Instance() && Instance() != this)
        engine::Destroy(GetNode());
}

void TouchEffector::SetActive(bool active)
{
    SetActiveAsync(active).Forget();
}

engine::Task<void> TouchEffector::SetActiveAsync(bool active)
{
    if (active) {
        GetNode().SetActive(true);
        co_return;
    }
    engine::ObjectPtr<engine::Node> node(GetNode());
    // Waits 0.1 s longer than an effect lives, 1600 ms against 1500 by default, so an effect begun
    // just before the call is removed before its parent goes inactive.
    co_await engine::Delay(Loop(), Milliseconds(_effectLifeTimeBySecond + 0.1f));
    if (node)
        node->SetActive(false);
}

void TouchEffector::Update()
{
    const auto& touches = Loop().Service<engine::InputRouter>().Touches();
    // Began lasts only for the touch's start, so holding or dragging adds no effects; further
    // fingers are ignored.
    if (!touches.empty() && touches.front().phase == engine::TouchPhase::Began)
        OnTouchBegan(touches.front().position).Forget();
}

engine::Task<void> TouchEffector::OnTouchBegan(engine::Vector2 position)
{
    if (!_tapEffect)
        co_return;
    engine::Node& effect = _tapEffect->Instantiate(&GetNode());
    effect.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::Vector3 world = _touchEffectCamera ? _touchEffectCamera->ScreenToWorldPoint({position.x, position.y, 0.0f})
                                               : engine::Vector3();
    // Only x and y come from the camera; depth is fixed at 100. Without a camera the effect
    // appears at the origin.
    effect.GetTransform().SetLocalPosition({world.x, world.y, 100.0f});
    // The effect may be destroyed during the delay, along with its parent for instance, so the
    // plain reference isn't used after it.
    engine::ObjectPtr<engine::Node> shown(effect);
    co_await engine::Delay(Loop(), Milliseconds(_effectLifeTimeBySecond));
    if (shown)
        engine::Destroy(*shown);
}

} // namespace ostrel

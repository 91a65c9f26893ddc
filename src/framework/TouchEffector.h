#pragma once

#include "engine/async/Task.h"
#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectPtr.h"
#include "engine/scene/GameObjectTemplate.h"

#include <memory>
#include <string_view>

namespace ostrel {

// Shows a short-lived effect where the first touch begins, while switched on. One per
// process, kept across scenes; the application creates it switched off.
class TouchEffector final : public engine::Component {
public:
    static constexpr std::string_view PrefabPath = "Prefabs/Common/TouchEffector";
    static constexpr float DefaultEffectLifeTimeBySecond = 1.5f;

    // Builds the effector from its built-in template, keeps it across scenes and switches it
    // off; the effector already built when there is one.
    static TouchEffector& Initialize();
    static TouchEffector* Instance() { return _instance.Get(); }
    // The built-in template: the effector, its camera and its tap effect.
    static void Build(engine::Node& root);

    // Starts SetActiveAsync unawaited.
    void SetActive(bool active);
    // On at once; off once the effects shown have run their course.
    engine::Task<void> SetActiveAsync(bool active);

    void SetTapEffect(std::shared_ptr<const engine::GameObjectTemplate> effect) { _tapEffect = std::move(effect); }
    void SetTouchEffectCamera(engine::Camera& camera) { _touchEffectCamera = camera; }
    float EffectLifeTimeBySecond() const { return _effectLifeTimeBySecond; }
    void SetEffectLifeTimeBySecond(float seconds) { _effectLifeTimeBySecond = seconds; }

protected:
    // A second effector removes its object.
    void OnCreate() override;
    void Update() override;

private:
    engine::Task<void> OnTouchBegan(engine::Vector2 position);

    static engine::ObjectPtr<TouchEffector> _instance;

    std::shared_ptr<const engine::GameObjectTemplate> _tapEffect;
    engine::ObjectPtr<engine::Camera> _touchEffectCamera;
    float _effectLifeTimeBySecond = DefaultEffectLifeTimeBySecond;
};

} // namespace ostrel

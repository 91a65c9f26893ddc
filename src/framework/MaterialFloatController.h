#pragma once

#include "framework/View.h"

#include "engine/ui/Material.h"

#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// Feeds one float, set in its template or driven by an animation, into a material's shader
// property, writing the material only when the value has changed.
class MaterialFloatController final : public View {
public:
    void SetMaterial(std::shared_ptr<engine::Material> material) { _material = std::move(material); }
    void SetShaderVariable(std::string name) { _shaderVariable = std::move(name); }

    float Value() const { return _value; }
    void SetValue(float value) { _value = value; }

protected:
    void Update() override;

private:
    std::shared_ptr<engine::Material> _material;
    std::string _shaderVariable;
    float _value = 0.0f;
    std::optional<float> _valueCache;
};

} // namespace ostrel

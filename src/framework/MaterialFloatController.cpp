#include "framework/MaterialFloatController.h"

namespace ostrel {

void MaterialFloatController::Update()
{
    // An empty cache equals no float, so the first update with a material writes even 0.
    if (!_material || _valueCache == _value)
        return;
    _material->SetFloat(_shaderVariable, _value);
    _valueCache = _value;
}

} // namespace ostrel

#pragma once

#include "framework/View.h"

#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"

namespace ostrel {

// Shows one of two objects of its template: the "on" one or the "off" one.
class SwitchContentsView final : public View {
public:
    void SetContents(engine::Node* onObject, engine::Node* offObject)
    {
        _onObject = onObject;
        _offObject = offObject;
    }

    void SwitchContents(bool isOn);

private:
    engine::ObjectPtr<engine::Node> _onObject;
    engine::ObjectPtr<engine::Node> _offObject;
};

} // namespace ostrel

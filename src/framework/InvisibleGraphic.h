#pragma once

#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"

namespace ostrel {

// A touch target that shows nothing: a graphic drawn fully transparent that still takes
// pointer events.
class InvisibleGraphic final : public engine::Graphic {
public:
    InvisibleGraphic() { SetColor(engine::Color::Clear()); }
};

} // namespace ostrel

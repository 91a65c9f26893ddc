#pragma once

#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

namespace ostrel {

// Gives a log entry the height its text needs in the entry's width: every line break and every
// wrap adds a line of 1.5 times the font size, over `fixedHeight` of frame around the text.
void FitStoryLogEntryHeight(engine::LayoutElement& entry, const engine::Text& text, float fixedHeight);

} // namespace ostrel

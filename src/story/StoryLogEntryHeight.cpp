/*
 * Estimates an entry's height by measuring each paragraph's unwrapped width and dividing it by the
 * text's width. The text must be set and its rect sized beforehand.
 */
#include "story/StoryLogEntryHeight.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace ostrel {

void FitStoryLogEntryHeight(engine::LayoutElement& entry, const engine::Text& text, float fixedHeight)
{
    const engine::RectTransform* rect = text.GetNode().GetRectTransform();
    // With no usable width, each paragraph counts as one line.
    const float width = rect ? rect->Size().x : 0.0f;
    const std::string visible = text.VisibleText();
    const auto measurer = engine::TextMeasurer::Current();
    int lines = 0;
    size_t start = 0;
    // The `<=` lets an empty text, or the empty end after a final line break, count as a line.
    while (start <= visible.size()) {
        size_t end = visible.find('\n', start);
        if (end == std::string::npos)
            end = visible.size();
        const float lineWidth = measurer->PreferredWidth(std::string_view(visible).substr(start, end - start), text);
        // A width of 1700 in 840 gives 2.02, so 3 lines; an empty paragraph still takes one.
        lines += width > 0.0f ? std::max(1, static_cast<int>(std::ceil(lineWidth / width))) : 1;
        start = end + 1;
    }
    // Three lines at size 40 over a frame of 40 give 40 + 180 = 220.
    entry.SetPreferredHeight(fixedHeight + static_cast<float>(lines) * 1.5f * static_cast<float>(text.FontSize()));
}

} // namespace ostrel

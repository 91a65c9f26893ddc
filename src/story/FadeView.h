#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// A screen cover driven by a fade string: FadeIn covers the screen in its colour over the
// fade-in time, FadeOut uncovers it over the fade-out time.
class FadeView final : public engine::Component {
public:
    static constexpr std::string_view NormalFade = "Normal";
    static constexpr std::string_view LightFade = "Light";

    // A fade string read: how long the screen takes to be covered, in what colour, how long it
    // takes to clear, and a flag that no fade uses.
    struct FadeParameters {
        float fadeInSeconds = 0.0f;
        engine::Color color;
        float fadeOutSeconds = 0.0f;
        bool flag = false;

        friend bool operator==(const FadeParameters&, const FadeParameters&) = default;
    };

    // "Normal", "Light", or up to four parts joined by "-": the fade-in seconds, the colour as
    // "r,g,b,a" (0..1 each), the fade-out seconds (the fade-in's when absent) and the flag word
    // ("true" sets it). Numbers are read with a point, whatever the locale. A string that does
    // not fit is logged and fails with std::invalid_argument.
    static FadeParameters ParseFadeParamString(std::string_view fadeParamString);

    // Opacity 0 first; an empty or absent string covers nothing.
    engine::Task<void> FadeIn(std::optional<std::string> fadeParamString, engine::CancellationToken token);
    // An empty or absent string leaves the opacity as it is.
    engine::Task<void> FadeOut(std::optional<std::string> fadeParamString, engine::CancellationToken token);

    // Set by the template.
    void SetParts(engine::Image& image, engine::CanvasGroup& canvasGroup)
    {
        _image = image;
        _canvasGroup = canvasGroup;
    }
    engine::Image* Image() const { return _image.Get(); }
    engine::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }

private:
    void SetOpacity(float opacity) const;

    engine::ObjectPtr<engine::Image> _image;
    engine::ObjectPtr<engine::CanvasGroup> _canvasGroup;
};

} // namespace ostrel

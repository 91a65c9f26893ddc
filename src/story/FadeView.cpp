/*
 * Turns a fade string into times and a colour, and drives the cover's opacity from them. FadeIn
 * and FadeOut each parse their own string, so all that carries over from one to the other is the
 * group's opacity and the image's colour. OpacityRamp does the steps frame by frame, and each fade
 * then sets the end value itself. FadeOut ignores the colour in its string and uncovers from
 * whatever the image already shows.
 */
#include "story/FadeView.h"

#include "story/OpacityRamp.h"

#include "framework/TamberLogger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace ostrel {
namespace {

// The parts are views into text and last only as long as its characters. Empty parts are kept:
// "a--b" split at '-' gives "a", "" and "b", and an empty text gives one empty part, so parts[0]
// can be read without a check.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Decimal with a point, whatever the process's locale; the whole part must be the number.
float ParseNumber(std::string_view part)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that does not fit: "0.5s" reads as 0.5 and is
    // refused because end falls short. It also accepts "inf" and "nan", which isfinite turns away.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || !std::isfinite(value))
        throw std::invalid_argument("\"" + std::string(part) + "\" is not a number");
    return value;
}

engine::Color ParseColor(std::string_view part)
{
    const std::vector<std::string_view> components = Split(part, ',');
    // Components after the fourth are ignored.
    if (components.size() < 4)
        throw std::invalid_argument("the colour \"" + std::string(part) + "\" has fewer than four components");
    return {
        ParseNumber(components[0]), ParseNumber(components[1]), ParseNumber(components[2]), ParseNumber(components[3])};
}

FadeView::FadeParameters Parse(std::string_view fadeParamString)
{
    if (fadeParamString == FadeView::NormalFade)
        return {0.6f, engine::Color::Black(), 0.6f, false};
    if (fadeParamString == FadeView::LightFade)
        return {0.6f, engine::Color::White(), 0.6f, false};
    // "0.5-1,0,0,1-0.3-true" gives 0.5 s in, opaque red, 0.3 s out and the flag set. As "-" is the
    // separator, no number can carry a minus sign: "-1" splits into "" and "1" and fails on the
    // empty first part.
    const std::vector<std::string_view> parts = Split(fadeParamString, '-');
    FadeView::FadeParameters fade;
    fade.fadeInSeconds = ParseNumber(parts[0]);
    // Black stands in only for a missing part; a colour that is there but empty, as in "0.5--0.3",
    // throws.
    fade.color = parts.size() >= 2 ? ParseColor(parts[1]) : engine::Color::Black();
    fade.fadeOutSeconds = parts.size() >= 3 ? ParseNumber(parts[2]) : fade.fadeInSeconds;
    fade.flag = parts.size() >= 4 && parts[3] == "true";
    return fade;
}

// Applied when the colour is put on the image; ParseFadeParamString returns the components as
// written.
engine::Color Clamped(engine::Color color)
{
    return {std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f), std::clamp(color.b, 0.0f, 1.0f),
        std::clamp(color.a, 0.0f, 1.0f)};
}

} // namespace

FadeView::FadeParameters FadeView::ParseFadeParamString(std::string_view fadeParamString)
{
    try {
        return Parse(fadeParamString);
    } catch (const std::invalid_argument& error) {
        TamberLogger::LogError("Fadeの指定が不正です: " + std::string(fadeParamString) + " " + error.what());
        throw;
    }
}

engine::Task<void> FadeView::FadeIn(std::optional<std::string> fadeParamString, engine::CancellationToken token)
{
    // Comes before the parsing, so a malformed string also leaves the screen uncovered.
    SetOpacity(0.0f);
    if (!fadeParamString || fadeParamString->empty())
        co_return;
    const FadeParameters fade = ParseFadeParamString(*fadeParamString);
    if (_image)
        _image->SetColor(Clamped(fade.color));
    // After the await only this local handle is used and no member, so the fade can finish even if
    // the view is gone by then.
    engine::ObjectPtr<engine::CanvasGroup> group = _canvasGroup;
    co_await OpacityRamp::RunAsync(Loop(), group, fade.fadeInSeconds, true, std::move(token));
    // With a fade-in time of 0 the ramp takes no step, and this line alone covers the screen.
    OpacityRamp::Set(group, 1.0f);
}

engine::Task<void> FadeView::FadeOut(std::optional<std::string> fadeParamString, engine::CancellationToken token)
{
    if (!fadeParamString || fadeParamString->empty())
        co_return;
    const FadeParameters fade = ParseFadeParamString(*fadeParamString);
    engine::ObjectPtr<engine::CanvasGroup> group = _canvasGroup;
    co_await OpacityRamp::RunAsync(Loop(), group, fade.fadeOutSeconds, false, std::move(token));
    OpacityRamp::Set(group, 0.0f);
}

void FadeView::SetOpacity(float opacity) const
{
    OpacityRamp::Set(_canvasGroup, opacity);
}

} // namespace ostrel

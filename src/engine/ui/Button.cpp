/*
 * Turns pointer events into a pressed state and a click stream. Interactability is checked on
 * press and on click, while release and exit always clear their flags.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerDown(const PointerEventData&)
{
    if (IsInteractable())
        _held = true;
}

void Button::OnPointerUp(const PointerEventData&)
{
    _held = false;
}

void Button::OnPointerClick(const PointerEventData&)
{
    if (IsInteractable())
        _click.OnNext(Unit {});
}

void Button::OnPointerEnter(const PointerEventData&)
{
    _over = true;
}

void Button::OnPointerExit(const PointerEventData&)
{
    _over = false;
}

void Button::OnDisable()
{
    // No release or exit may arrive while disabled, so a stale press must not show on enabling
    // again.
    _held = false;
    _over = false;
}

} // namespace engine

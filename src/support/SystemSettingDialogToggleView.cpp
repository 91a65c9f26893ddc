/*
 * Records the state and shows its face; an unset face is skipped.
 */
#include "support/SystemSettingDialogToggleView.h"

namespace ostrel {

void SystemSettingDialogToggleView::SetIsOn(bool on)
{
    _isOn = on;
    if (_on)
        _on->SetActive(on);
    if (_off)
        _off->SetActive(!on);
}

} // namespace ostrel

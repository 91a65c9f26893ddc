/*
 * Activates one node and deactivates its counterpart, passing over whichever is unset.
 */
#include "framework/SwitchContentsView.h"

namespace ostrel {

void SwitchContentsView::SwitchContents(bool isOn)
{
    if (_onObject)
        _onObject->SetActive(isOn);
    if (_offObject)
        _offObject->SetActive(!isOn);
}

} // namespace ostrel

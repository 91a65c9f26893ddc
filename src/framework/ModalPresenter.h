#pragma once

#include "framework/Presenter.h"

namespace ostrel {

class ModalView;

// A presenter drawn above the current screen that takes the input while it is open.
class ModalPresenter : public Presenter {
public:
    // Null before its view is built or once it is gone.
    virtual ModalView* View() const = 0;
};

} // namespace ostrel

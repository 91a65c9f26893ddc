#pragma once

#include "framework/MiniLoadingView.h"
#include "framework/ModalPresenter.h"

#include "engine/core/ObjectPtr.h"

#include <memory>

namespace ostrel {

// A small modal indicator with an explicit show and hide, put around a load step.
class MiniLoadingPresenter final : public ModalPresenter {
public:
    // A presenter with its view built and hidden.
    static engine::Task<std::shared_ptr<MiniLoadingPresenter>> LoadAsync();

    // Opens the modal (freezing what lies beneath) and shows the view.
    engine::Task<void> ShowAsync();
    // Hides the view and ends the modal.
    engine::Task<void> HideAsync();

    ModalView* View() const override { return _view.Get(); }
    // Destroys the view; neither hides it first nor ends the modal.
    void Dispose() override;

private:
    engine::ObjectPtr<MiniLoadingView> _view;
};

} // namespace ostrel

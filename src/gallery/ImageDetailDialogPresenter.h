#pragma once

#include "gallery/GalleryImageContentModel.h"
#include "gallery/ImageDetailDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <memory>

namespace ostrel {

// Shows one unlocked gallery picture. Its story button closes it with the story's id as
// "RedirectStoryId"; the close button and the back key close it with nothing.
class ImageDetailDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        // In: a std::shared_ptr<const GalleryImageContentModel>.
        static constexpr const char* GalleryImageContentModel = "GalleryImageContentModel";
        // Out: int32_t.
        static constexpr const char* RedirectStoryId = "RedirectStoryId";
    };

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

private:
    void OnClose();
    void OnStory();

    engine::ObjectPtr<ImageDetailDialogView> _view;
    std::shared_ptr<const GalleryImageContentModel> _model;
    engine::Subject<engine::Unit> _closeSubject;
};

} // namespace ostrel

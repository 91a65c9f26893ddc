#pragma once

#include "gallery/GalleryModel.h"
#include "gallery/GalleryView.h"

#include "framework/AssetMap.h"
#include "framework/CommonNavigatedPresenter.h"
#include "framework/PresenterLocator.h"

#include "engine/core/ObjectPtr.h"

#include <memory>
#include <optional>

namespace ostrel {

// The gallery page of the common root: profiles, stills, backgrounds and words. A picture's
// story leads on to the story select focused on it; back returns to the title screen.
class GalleryPresenter final : public CommonNavigatedPresenter {
public:
    static constexpr const char* DefaultBgmName = "ホーム画面";
    // The screens it leaves for, named by class so that this page needs neither.
    static constexpr const char* TitlePresenterName = "TitlePresenter";
    static constexpr const char* StorySelectPresenterName = "StorySelectPresenter";
    static constexpr const char* FocusStoryIdKey = "FocusStoryId";

    // The common root opening on the gallery.
    static PresenterLocator RootPresenterLocator();
    // The common root opening on the story select focused on the story.
    static PresenterLocator StorySelectLocator(int32_t focusStoryId);

    ostrel::CommonNavigatedView* CommonNavigatedView() const override { return _view.Get(); }
    engine::Task<TransitionResult> LoadAsync(
        std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView* view) override;
    ostrel::CommonNavigatedView* View() const override { return _view.Get(); }
    engine::Task<void> OnBack() override;
    void OnDidAppear() override;

    const GalleryModel* Model() const { return _model.get(); }

private:
    void OnSelectTab(int32_t index);
    void OnSelectDictionaryTab(int32_t index);
    engine::Task<void> OnSelectImageListContent(int32_t index);
    engine::Task<void> OnSelectProfileCharacter(int32_t index);

    engine::ObjectPtr<GalleryView> _view;
    std::unique_ptr<GalleryModel> _model;
    std::shared_ptr<AssetMap> _assetMap;
};

} // namespace ostrel

#pragma once

#include "gallery/GalleryImageContentModel.h"

#include "framework/ButtonView.h"
#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ostrel {

// One picture cell: the picture once unlocked, else a cover naming the story to read.
class GalleryImageListContentView final : public View {
public:
    struct Parts {
        engine::Image* image = nullptr;
        engine::Node* locked = nullptr;
        engine::Text* lockedText = nullptr;
        ButtonView* buttonView = nullptr;
    };

    // A locked cell's button is switched off, so it reports no clicks.
    void Initialize(const GalleryImageContentModel& model, const IAssetMap& assets);
    engine::Observable<engine::Unit> ClickEvent() const { return _buttonView->OnClickObservable(); }

    const engine::Image& Image() const { return *_image; }
    const engine::Node& LockedCover() const { return *_locked; }
    const engine::Text& LockedText() const { return *_lockedText; }

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Image> _image;
    engine::ObjectPtr<engine::Node> _locked;
    engine::ObjectPtr<engine::Text> _lockedText;
    engine::ObjectPtr<ButtonView> _buttonView;
};

} // namespace ostrel

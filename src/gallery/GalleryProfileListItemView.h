#pragma once

#include "story/CharacterView.h"

#include "framework/IAssetMap.h"
#include "framework/View.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/records/MasterCharacter.h"

#include "engine/async/Unit.h"
#include "engine/core/Color.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"

#include <optional>
#include <string>

namespace ostrel {

// One character of the profiles tab: its default picture on a background in its colour, and
// its name label when it has one.
class GalleryProfileListItemView final : public View {
public:
    struct Parts {
        engine::Image* nameLabel = nullptr;
        CharacterView* characterView = nullptr;
        engine::PointerDownTrigger* pointerDown = nullptr;
        engine::Image* bgImage = nullptr;
    };

    // The picture is shown without waiting. The set must be loaded into the map.
    void Initialize(const MasterCharacter& character, const MemoryDatabase& database, const IAssetMap& assets);
    engine::Observable<engine::Unit> PointerDownEvent() const
    {
        return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
    }

    // "r/g/b", three decimal numbers over 255, as an opaque colour; anything else (a part
    // missing or extra, not a finite number) is opaque white.
    // Read the same way whatever the locale.
    static engine::Color ParseRgb(const std::optional<std::string>& rgb);

    const engine::Image& NameLabel() const { return *_nameLabel; }
    const engine::Image& BgImage() const { return *_bgImage; }
    const ostrel::CharacterView& CharacterView() const { return *_characterView; }

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Image> _nameLabel;
    engine::ObjectPtr<ostrel::CharacterView> _characterView;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    engine::ObjectPtr<engine::Image> _bgImage;
};

} // namespace ostrel

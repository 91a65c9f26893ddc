#pragma once

#include "masterdata/records/MasterBackground.h"

#include "framework/IAssetMap.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/Image.h"

#include <string>
#include <string_view>

namespace ostrel {

// The background picture of the stage.
class BackgroundView final : public engine::Component {
public:
    static constexpr std::string_view AssetPrefix = "Background/";

    static std::string AssetPath(const MasterBackground& masterBackground);

    // The picture becomes the row's file under "Background/" from the map (none when the map
    // lacks it).
    void Set(const MasterBackground& masterBackground, const IAssetMap& assetMap);
    // Nothing is drawn.
    void SetNull();

    // Set by the template.
    void SetImage(engine::Image& image) { _image = image; }
    engine::Image* Image() const { return _image.Get(); }

private:
    engine::ObjectPtr<engine::Image> _image;
};

} // namespace ostrel

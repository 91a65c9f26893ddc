/*
 * Turns an asset kind into a fixed name, returned as a string literal that the caller must not
 * free.
 */
#include "engine/assets/Asset.h"

namespace engine {

const char* AssetKindName(AssetKind kind)
{
    switch (kind) {
    case AssetKind::Text:
        return "TextAsset";
    case AssetKind::Texture:
        return "Texture2D";
    case AssetKind::Sprite:
        return "Sprite";
    case AssetKind::Audio:
        return "AudioClip";
    case AssetKind::Video:
        return "VideoClip";
    case AssetKind::Template:
        return "GameObjectTemplate";
    }
    // Reached only by a value outside the enumerators; a new kind needs its own case above.
    return "?";
}

} // namespace engine

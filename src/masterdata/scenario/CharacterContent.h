#pragma once

#include "engine/assets/Sprite.h"
#include "engine/core/Math.h"
#include "masterdata/records/MasterCharacterAssetSetting.h"

#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// One character's picture set as the character views show it. A slot that a paragraph marks
// "null" gets an empty content whose AssetCode is "null".
struct CharacterContent {
    std::optional<std::string> AssetCode;
    std::shared_ptr<const engine::Sprite> FullImage;
    std::shared_ptr<const engine::Sprite> FaceImage; // shown only when set
    std::shared_ptr<const engine::Sprite> EyeImage; // shown only when set
    engine::Vector2 FacePosition; // local position of the face layer within the picture
    // Shared with the row it came from; nobody changes it.
    std::shared_ptr<const SpeakerNameList> SpeakerNames;
    std::optional<std::string> CharacterName;
};

} // namespace ostrel

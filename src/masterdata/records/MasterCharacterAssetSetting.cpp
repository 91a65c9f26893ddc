/*
 * Turns one row of character picture settings into asset requests and later into a
 * CharacterContent. RequireAssets names the sprites to load, and ToCharacterContent fetches them
 * from an asset map under the same addresses, so the two must keep identical prefixes and
 * conditions. The speaker names arrive as one comma-separated text and are split by
 * OnAfterDeserialize, which has to run again whenever that text is replaced.
 */
#include "masterdata/records/MasterCharacterAssetSetting.h"

#include "engine/assets/Sprite.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"
#include "masterdata/scenario/CharacterContent.h"

#include <utility>

namespace ostrel {
namespace {

constexpr std::string_view FullPrefix = "Images/Character/full/";
constexpr std::string_view FacePrefix = "Images/Character/face/";
constexpr std::string_view EyePrefix = "Images/Character/eye/";

// Absent and empty count alike as no text. The presence test comes first, so an empty optional is
// never dereferenced.
bool HasText(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// For the face prefix and the code "abc" this gives "Images/Character/face/abc"; an absent code
// leaves the bare prefix.
std::string Address(std::string_view prefix, const std::optional<std::string>& code)
{
    return std::string(prefix) + code.value_or("");
}

} // namespace

MasterCharacterAssetSetting::MasterCharacterAssetSetting(int32_t id, std::optional<std::string> assetCode,
    std::optional<std::string> fullAssetCode, std::optional<std::string> faceAssetCode,
    std::optional<std::string> eyeAssetCode, float facePosX, float facePosY, std::optional<std::string> speakerNames,
    std::optional<std::string> characterName)
    : _id(id),
      _assetCode(std::move(assetCode)),
      _fullAssetCode(std::move(fullAssetCode)),
      _faceAssetCode(std::move(faceAssetCode)),
      _eyeAssetCode(std::move(eyeAssetCode)),
      _facePosX(facePosX),
      _facePosY(facePosY),
      _speakerNames(std::move(speakerNames)),
      _characterName(std::move(characterName))
{
    // Runs in the body because it reads _speakerNames, which must already be set; the parameter
    // itself has been moved from by now.
    OnAfterDeserialize();
}

// Rebuilds the name list from the raw text. Absent or empty text gives an empty list, not a null
// pointer.
void MasterCharacterAssetSetting::OnAfterDeserialize()
{
    auto list = std::make_shared<SpeakerNameList>();
    if (_speakerNames && !_speakerNames->empty()) {
        const std::string& names = *_speakerNames;
        size_t start = 0;
        // For "A,B" the first pass finds the comma at 1, stores "A" and sets start to 2; the
        // second finds none and stores "B". Spaces are kept, and "A,,B" yields an empty middle
        // name.
        while (true) {
            const size_t comma = names.find(',', start);
            if (comma == std::string::npos) {
                // After a trailing comma start equals the length, which substr accepts, so "A,"
                // ends with an empty name.
                list->push_back(names.substr(start));
                break;
            }
            list->push_back(names.substr(start, comma - start));
            start = comma + 1;
        }
    }
    // A new list replaces the old one instead of editing it, so a holder of the earlier list does
    // not see it change.
    _speakerNamesList = std::move(list);
}

void MasterCharacterAssetSetting::RequireAssets(IAssetRequestHandler& handler) const
{
    handler.RequireAsset<engine::Sprite>(Address(FullPrefix, _fullAssetCode));
    // Face and eye pictures are optional layers: without a code no request is made, whereas the
    // full image is requested unconditionally.
    if (HasText(_faceAssetCode)) {
        handler.RequireAsset<engine::Sprite>(Address(FacePrefix, _faceAssetCode));
    }
    if (HasText(_eyeAssetCode)) {
        handler.RequireAsset<engine::Sprite>(Address(EyePrefix, _eyeAssetCode));
    }
}

CharacterContent MasterCharacterAssetSetting::ToCharacterContent(const IAssetMap& assets) const
{
    CharacterContent content;
    content.FullImage = assets.GetAsset<engine::Sprite>(Address(FullPrefix, _fullAssetCode));
    // Same test as in RequireAssets, so a face is looked up only where one was requested;
    // otherwise FaceImage keeps the value it got when content was created.
    if (HasText(_faceAssetCode)) {
        content.FaceImage = assets.GetAsset<engine::Sprite>(Address(FacePrefix, _faceAssetCode));
    }
    if (HasText(_eyeAssetCode)) {
        content.EyeImage = assets.GetAsset<engine::Sprite>(Address(EyePrefix, _eyeAssetCode));
    }
    content.FacePosition = {_facePosX, _facePosY};
    content.AssetCode = _assetCode;
    // Passes on the list already split, so building the content does not parse the text again.
    content.SpeakerNames = _speakerNamesList;
    content.CharacterName = _characterName;
    return content;
}

} // namespace ostrel

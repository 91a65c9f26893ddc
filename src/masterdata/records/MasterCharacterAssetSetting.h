#pragma once

#include "engine/serial/Field.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace ostrel {

struct CharacterContent;
class IAssetMap;
class IAssetRequestHandler;

using SpeakerNameList = std::vector<std::string>;

// One picture set of a character: a full-body picture with optional face and eye layers,
// placed by scenario paragraphs in the left, centre or right slot.
class MasterCharacterAssetSetting {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterCharacterAssetSetting";

    MasterCharacterAssetSetting() = default;
    // Builds the speaker-name list at once, so a row made in code is as complete as one read
    // from the file.
    MasterCharacterAssetSetting(int32_t id, std::optional<std::string> assetCode,
        std::optional<std::string> fullAssetCode, std::optional<std::string> faceAssetCode,
        std::optional<std::string> eyeAssetCode, float facePosX, float facePosY,
        std::optional<std::string> speakerNames, std::optional<std::string> characterName);

    int32_t Id() const { return _id; }
    const std::optional<std::string>& AssetCode() const { return _assetCode; }
    const std::optional<std::string>& FullAssetCode() const { return _fullAssetCode; }
    const std::optional<std::string>& FaceAssetCode() const { return _faceAssetCode; }
    const std::optional<std::string>& EyeAssetCode() const { return _eyeAssetCode; }
    float FacePosX() const { return _facePosX; }
    float FacePosY() const { return _facePosY; }
    const std::optional<std::string>& SpeakerNames() const { return _speakerNames; }
    const std::optional<std::string>& CharacterName() const { return _characterName; }

    // `SpeakerNames` split at every ","; shared with every character content made from the row.
    const std::shared_ptr<const SpeakerNameList>& SpeakerNamesList() const { return _speakerNamesList; }

    // Declares the full-body picture, and the face and eye layers when the row has them.
    void RequireAssets(IAssetRequestHandler& handler) const;
    // A new content from the pictures loaded into the map after RequireAssets of this row.
    CharacterContent ToCharacterContent(const IAssetMap& assets) const;

    // What loading charges per encoded byte of these rows: the speaker-name list makes a name of
    // every comma, so a byte may become a whole string.
    static constexpr size_t MemoryPerEncodedByte = sizeof(std::string);

    void OnBeforeSerialize() const { }
    // Replaces the speaker-name list by a new one built from `SpeakerNames`.
    void OnAfterDeserialize();

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterCharacterAssetSetting::_id),
            Field("AssetCode", &MasterCharacterAssetSetting::_assetCode),
            Field("FullAssetCode", &MasterCharacterAssetSetting::_fullAssetCode),
            Field("FaceAssetCode", &MasterCharacterAssetSetting::_faceAssetCode),
            Field("EyeAssetCode", &MasterCharacterAssetSetting::_eyeAssetCode),
            Field("FacePosX", &MasterCharacterAssetSetting::_facePosX),
            Field("FacePosY", &MasterCharacterAssetSetting::_facePosY),
            Field("SpeakerNames", &MasterCharacterAssetSetting::_speakerNames),
            Field("CharacterName", &MasterCharacterAssetSetting::_characterName)};
    }

private:
    int32_t _id = 0;
    std::optional<std::string> _assetCode;
    std::optional<std::string> _fullAssetCode;
    std::optional<std::string> _faceAssetCode;
    std::optional<std::string> _eyeAssetCode;
    float _facePosX = 0.0f;
    float _facePosY = 0.0f;
    std::optional<std::string> _speakerNames;
    std::optional<std::string> _characterName;
    std::shared_ptr<const SpeakerNameList> _speakerNamesList = std::make_shared<SpeakerNameList>();
};

} // namespace ostrel

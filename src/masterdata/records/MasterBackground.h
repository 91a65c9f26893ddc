/*
 * Holds one background row as plain values with read-only getters. A record is either filled at
 * once by the long constructor or default-constructed and then filled through the member pointers
 * that SerialFields lists.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// A picture behind the story text; also listed in the gallery and behind a profile.
class MasterBackground {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterBackground";

    MasterBackground() = default;
    MasterBackground(int32_t id, std::optional<std::string> assetCode, std::optional<std::string> fileName,
        std::optional<std::string> characterColorCode, int32_t displayUnlockStoryId);

    int32_t Id() const { return _id; }
    // The texts are optional, so an absent value differs from an empty string; test before
    // dereferencing. The reference is valid while the record lives.
    const std::optional<std::string>& AssetCode() const { return _assetCode; }
    const std::optional<std::string>& FileName() const { return _fileName; }
    const std::optional<std::string>& CharacterColorCode() const { return _characterColorCode; }
    int32_t DisplayUnlockStoryId() const { return _displayUnlockStoryId; }

    // The quoted names are separate from the C++ member names, so renaming a member leaves the
    // serialized name as it was.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterBackground::_id), Field("AssetCode", &MasterBackground::_assetCode),
            Field("FileName", &MasterBackground::_fileName),
            Field("CharacterColorCode", &MasterBackground::_characterColorCode),
            Field("DisplayUnlockStoryId", &MasterBackground::_displayUnlockStoryId)};
    }

private:
    int32_t _id = 0;
    std::optional<std::string> _assetCode;
    std::optional<std::string> _fileName;
    std::optional<std::string> _characterColorCode;
    int32_t _displayUnlockStoryId = 0;
};

} // namespace ostrel

/*
 * Holds one sound effect row, which is plain data: the accessors return the fields as stored and
 * no sound is loaded or played here.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One sound effect.
class MasterSe {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterSe";

    MasterSe() = default;
    // Passing nullopt for a text is allowed and is kept as such.
    MasterSe(int32_t id, std::optional<std::string> assetCode, std::optional<std::string> assetPath, bool isLoop);

    int32_t Id() const { return _id; }
    const std::optional<std::string>& AssetCode() const { return _assetCode; }
    const std::optional<std::string>& AssetPath() const { return _assetPath; }
    bool IsLoop() const { return _isLoop; }

    // The quoted names are independent of the member names, so a member can be renamed without
    // changing them.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterSe::_id), Field("AssetCode", &MasterSe::_assetCode),
            Field("AssetPath", &MasterSe::_assetPath), Field("IsLoop", &MasterSe::_isLoop)};
    }

private:
    int32_t _id = 0;
    std::optional<std::string> _assetCode;
    std::optional<std::string> _assetPath;
    // False unless the constructor or a field write sets it.
    bool _isLoop = false;
};

} // namespace ostrel

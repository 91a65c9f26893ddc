/*
 * Holds one particle effect row, an id with a script code and an asset path; it stores the path
 * only and loads nothing.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// A particle effect that a paragraph's "ParticleEffect" effect creates.
class MasterStoryParticleEffect {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterStoryParticleEffect";

    MasterStoryParticleEffect() = default;
    // Code and path have the same type, so only their order tells them apart.
    MasterStoryParticleEffect(int32_t id, std::optional<std::string> scriptCode, std::optional<std::string> assetPath);

    int32_t Id() const { return _id; }
    const std::optional<std::string>& ScriptCode() const { return _scriptCode; }
    const std::optional<std::string>& AssetPath() const { return _assetPath; }

    // Works on a row made by the default constructor, since the pointers give write access to the
    // private fields.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterStoryParticleEffect::_id),
            Field("ScriptCode", &MasterStoryParticleEffect::_scriptCode),
            Field("AssetPath", &MasterStoryParticleEffect::_assetPath)};
    }

private:
    int32_t _id = 0;
    // Starts as nullopt, not as an empty string.
    std::optional<std::string> _scriptCode;
    std::optional<std::string> _assetPath;
};

} // namespace ostrel

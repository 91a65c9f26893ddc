/*
 * Keeps the data of one music track: its id, its code, separate optional paths for intro and loop,
 * and a fade-in number. The getters expose it read-only, while SerialFields gives serialization
 * code the members themselves.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One track of background music.
class MasterBgm {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterBgm";

    MasterBgm() = default;
    MasterBgm(int32_t id, std::optional<std::string> assetCode, std::optional<std::string> introAssetPath,
        std::optional<std::string> loopAssetPath, int32_t fadeinMs);

    int32_t Id() const { return _id; }
    const std::optional<std::string>& AssetCode() const { return _assetCode; }
    // Intro and loop are independent optionals, so one may be present without the other, and the
    // record makes no substitution between them.
    const std::optional<std::string>& IntroAssetPath() const { return _introAssetPath; }
    const std::optional<std::string>& LoopAssetPath() const { return _loopAssetPath; }
    int32_t FadeinMs() const { return _fadeinMs; }

    // A function rather than a constant, because its body may name members that are declared
    // further down in the class.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterBgm::_id), Field("AssetCode", &MasterBgm::_assetCode),
            Field("IntroAssetPath", &MasterBgm::_introAssetPath), Field("LoopAssetPath", &MasterBgm::_loopAssetPath),
            Field("FadeinMs", &MasterBgm::_fadeinMs)};
    }

private:
    int32_t _id = 0;
    std::optional<std::string> _assetCode;
    std::optional<std::string> _introAssetPath;
    std::optional<std::string> _loopAssetPath;
    int32_t _fadeinMs = 0;
};

} // namespace ostrel

/*
 * Holds one gallery picture row as an id, a path and a story id; the picture itself is not kept
 * here.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One still picture of the gallery.
class MasterStill {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterStill";

    MasterStill() = default;
    MasterStill(int32_t id, std::optional<std::string> filePath, int32_t unlockStoryId);

    int32_t Id() const { return _id; }
    // The reference stays tied to this row, so copy the value if it must live longer.
    const std::optional<std::string>& FilePath() const { return _filePath; }
    int32_t UnlockStoryId() const { return _unlockStoryId; }

    // Reaches the private fields by member pointer, which lets a default-made row be filled
    // without setters.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterStill::_id), Field("FilePath", &MasterStill::_filePath),
            Field("UnlockStoryId", &MasterStill::_unlockStoryId)};
    }

private:
    int32_t _id = 0;
    std::optional<std::string> _filePath;
    int32_t _unlockStoryId = 0;
};

} // namespace ostrel

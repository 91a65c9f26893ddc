/*
 * Holds one row that describes a scenario animation: its texts, whether it loops, and a flag with
 * an index for each of two character fades. The row carries the settings and starts nothing
 * itself. It is filled by the long constructor or through the pointers of SerialFields.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// An animation that a paragraph's "FieldAnimation" effect starts.
class MasterStoryFieldAnimation {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterStoryFieldAnimation";

    MasterStoryFieldAnimation() = default;
    // A bool converts to int32_t and back without an error in a plain call, so a flag and its
    // index can be swapped unnoticed.
    MasterStoryFieldAnimation(int32_t id, std::optional<std::string> scriptCode,
        std::optional<std::string> animationName, std::optional<std::string> animationController, bool isLoop,
        bool fadeInCharacter, int32_t fadeInCharacterIndex, bool fadeOutCharacter, int32_t fadeOutCharacterIndex);

    int32_t Id() const { return _id; }
    // May be nullopt, so check it before taking the string.
    const std::optional<std::string>& ScriptCode() const { return _scriptCode; }
    const std::optional<std::string>& AnimationName() const { return _animationName; }
    const std::optional<std::string>& AnimationController() const { return _animationController; }
    bool IsLoop() const { return _isLoop; }
    bool FadeInCharacter() const { return _fadeInCharacter; }
    // Read this together with FadeInCharacter: 0 is also the default, so the number alone does not
    // show that it was set.
    int32_t FadeInCharacterIndex() const { return _fadeInCharacterIndex; }
    bool FadeOutCharacter() const { return _fadeOutCharacter; }
    int32_t FadeOutCharacterIndex() const { return _fadeOutCharacterIndex; }

    // The names and pointers must stay paired; the in and out entries have the same types, so a
    // mix-up between them would still compile.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterStoryFieldAnimation::_id),
            Field("ScriptCode", &MasterStoryFieldAnimation::_scriptCode),
            Field("AnimationName", &MasterStoryFieldAnimation::_animationName),
            Field("AnimationController", &MasterStoryFieldAnimation::_animationController),
            Field("IsLoop", &MasterStoryFieldAnimation::_isLoop),
            Field("FadeInCharacter", &MasterStoryFieldAnimation::_fadeInCharacter),
            Field("FadeInCharacterIndex", &MasterStoryFieldAnimation::_fadeInCharacterIndex),
            Field("FadeOutCharacter", &MasterStoryFieldAnimation::_fadeOutCharacter),
            Field("FadeOutCharacterIndex", &MasterStoryFieldAnimation::_fadeOutCharacterIndex)};
    }

private:
    int32_t _id = 0;
    std::optional<std::string> _scriptCode;
    std::optional<std::string> _animationName;
    std::optional<std::string> _animationController;
    // Both fades and the loop are off in a row whose fields were never set.
    bool _isLoop = false;
    bool _fadeInCharacter = false;
    int32_t _fadeInCharacterIndex = 0;
    bool _fadeOutCharacter = false;
    int32_t _fadeOutCharacterIndex = 0;
};

} // namespace ostrel

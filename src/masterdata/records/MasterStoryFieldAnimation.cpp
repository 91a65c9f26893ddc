/*
 * Defines the constructor that fills a whole field animation row.
 */
#include "masterdata/records/MasterStoryFieldAnimation.h"

#include <utility>

namespace ostrel {

// Each fade flag is followed by its index, and the pairs are stored as they come: an index is kept
// even when its flag is false. The three texts are moved in.
MasterStoryFieldAnimation::MasterStoryFieldAnimation(int32_t id, std::optional<std::string> scriptCode,
    std::optional<std::string> animationName, std::optional<std::string> animationController, bool isLoop,
    bool fadeInCharacter, int32_t fadeInCharacterIndex, bool fadeOutCharacter, int32_t fadeOutCharacterIndex)
    : _id(id),
      _scriptCode(std::move(scriptCode)),
      _animationName(std::move(animationName)),
      _animationController(std::move(animationController)),
      _isLoop(isLoop),
      _fadeInCharacter(fadeInCharacter),
      _fadeInCharacterIndex(fadeInCharacterIndex),
      _fadeOutCharacter(fadeOutCharacter),
      _fadeOutCharacterIndex(fadeOutCharacterIndex)
{
}

} // namespace ostrel

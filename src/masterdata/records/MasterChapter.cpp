/*
 * Builds a chapter record from separate column values, moving each text into its member.
 */
#include "masterdata/records/MasterChapter.h"

#include <utility>

namespace ostrel {

// Seven parameters share the type std::optional<std::string>, so two swapped arguments would still
// compile. Keep the order of the header's declaration, the initializers and the call sites in
// step.
MasterChapter::MasterChapter(int32_t id, int32_t characterId, std::optional<std::string> name,
    std::optional<std::string> roundIconPath, std::optional<std::string> characterAssetCode,
    std::optional<std::string> backgroundAssetPath, std::optional<std::string> titleButtonIconPath,
    std::optional<std::string> ticketShareText, std::optional<std::string> storyShareText)
    : _id(id),
      _characterId(characterId),
      _name(std::move(name)),
      _roundIconPath(std::move(roundIconPath)),
      _characterAssetCode(std::move(characterAssetCode)),
      _backgroundAssetPath(std::move(backgroundAssetPath)),
      _titleButtonIconPath(std::move(titleButtonIconPath)),
      _ticketShareText(std::move(ticketShareText)),
      _storyShareText(std::move(storyShareText))
{
}

} // namespace ostrel

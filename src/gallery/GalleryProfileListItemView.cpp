/*
 * Fills one character cell of the profile list from master data. Initialize hides the label when
 * the character has no label path, looks up the character's default asset setting to drive the
 * picture, and tints the background with the colour that ParseRgb reads. SetParts has to run
 * first, since Initialize dereferences the parts.
 */
#include "gallery/GalleryProfileListItemView.h"

#include "masterdata/scenario/CharacterContent.h"

#include "engine/assets/Sprite.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace ostrel {

void GalleryProfileListItemView::SetParts(const Parts& parts)
{
    _nameLabel = parts.nameLabel;
    _characterView = parts.characterView;
    _pointerDown = parts.pointerDown;
    _bgImage = parts.bgImage;
}

void GalleryProfileListItemView::Initialize(
    const MasterCharacter& character, const MemoryDatabase& database, const IAssetMap& assets)
{
    const std::string label = character.NameLabelAssetPath().value_or("");
    _nameLabel->GetNode().SetActive(!label.empty());
    if (!label.empty())
        _nameLabel->SetSprite(assets.GetAsset<engine::Sprite>(label));
    const MasterCharacterAssetSetting& set
        = database.MasterCharacterAssetSettingTable().FindById(character.DefaultCharacterAssetSettingId1());
    // The task is dropped, so Initialize returns without waiting for the picture and its caller
    // gets no result from it.
    _characterView->UpdateAssetAsync(set.ToCharacterContent(assets), false).Forget();
    _bgImage->SetColor(ParseRgb(character.Rgb()));
}

engine::Color GalleryProfileListItemView::ParseRgb(const std::optional<std::string>& rgb)
{
    const engine::Color white {1.0f, 1.0f, 1.0f, 1.0f};
    if (!rgb)
        return white;
    std::array<float, 3> channels {};
    std::string_view rest = *rgb;
    for (size_t i = 0; i < channels.size(); ++i) {
        const size_t slash = rest.find('/');
        // A slash must follow the first two parts and not the third: "255/128" fails at i = 1,
        // "1/2/3/4" at i = 2.
        if ((i + 1 < channels.size()) == (slash == std::string_view::npos))
            return white;
        const std::string_view part = rest.substr(0, slash);
        const char* end = part.data() + part.size();
        auto [stop, error] = std::from_chars(part.data(), end, channels[i], std::chars_format::general);
        // Requiring stop == end rejects trailing characters such as "12x"; an empty part fails
        // with an error.
        if (error != std::errc() || stop != end || !std::isfinite(channels[i]))
            return white;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // Values are not clamped: "255/51/0" gives 1.0, 0.2, 0.0, and 510 would give 2.0.
    return {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, 1.0f};
}

} // namespace ostrel

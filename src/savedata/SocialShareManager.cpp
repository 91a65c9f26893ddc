/*
 * Turns a text and an optional picture into one call to the platform's share sheet. A texture
 * travels through a single fixed file: its bytes are made first, the old file is removed, the new
 * one is written, and then its path is shared. All routes end in Share, the one place where the
 * text is prepared, so the steps before it pass the text on raw.
 */
#include "savedata/SocialShareManager.h"

#include "engine/io/WriteFileAtomically.h"
#include "engine/serial/Png.h"
#include "engine/services/ApplicationInfo.h"
#include "engine/services/ShareSheet.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace ostrel {
namespace {

// Builds the result in one pass from left to right, so inserted text is not searched again. For
// ":cat:" in "a:cat:b" the match is at 1, "a" and the emoji are appended and the search goes on at
// 6. An empty from would match without moving forward and never end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string result;
    size_t start = 0;
    for (size_t found; (found = text.find(from, start)) != std::string::npos; start = found + from.size())
        result.append(text, start, found - start).append(to);
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

} // namespace

std::string SocialShareManager::PrepareText(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> Replacements {{
        {"\\n", "\n"},
        {":cherry_blossom:", "\U0001F338"},
        {":exclamation:", "\u2757\uFE0F"},
        {":cat:", "\U0001F431"},
        {":smiling_imp:", "\U0001F608"},
        {":fox_face:", "\U0001F98A"},
    }};
    std::string prepared(text);
    for (const auto& [from, to] : Replacements)
        ReplaceAll(prepared, from, to);
    return prepared;
}

std::filesystem::path SocialShareManager::DirectoryPath()
{
    return engine::ApplicationInfo::Current()->PersistentDataPath() / DirectoryName;
}

std::filesystem::path SocialShareManager::ImagePath()
{
    return DirectoryPath() / TemporaryImageName;
}

void SocialShareManager::Share(
    const std::string& text, std::optional<std::string> url, std::optional<std::filesystem::path> textureUrl)
{
    engine::ShareSheet::Current()->Share({PrepareText(text), std::move(url), std::move(textureUrl)});
}

void SocialShareManager::ShareTextAndTexture(const std::string& text, const engine::Texture2D& texture)
{
    // The bytes are ready before the old file is touched, so a texture with no picture throws
    // while the previous one is still there. Pixels win when encoded bytes exist too.
    std::vector<uint8_t> png;
    if (texture.HasPixels())
        png = engine::serial::Png::EncodeRgba8(uint32_t(texture.Width()), uint32_t(texture.Height()), texture.Pixels());
    else if (!texture.Encoded().empty())
        png.assign(texture.Encoded().begin(), texture.Encoded().end());
    else
        throw std::invalid_argument("the texture to share holds no picture");
    ExpireTemporaryFile();
    std::filesystem::create_directories(DirectoryPath());
    engine::AtomicWriteOptions options;
    options.access = engine::FileAccess::OwnerOnly;
    engine::WriteFileAtomically(ImagePath(), png, options);
    ShareTextAndImage(text, ImagePath());
}

void SocialShareManager::ShareTextAndImage(const std::string& text, const std::filesystem::path& imagePath)
{
    // With the error code, a failed check counts as a missing file: nothing is shared and nothing
    // is thrown.
    std::error_code error;
    if (std::filesystem::exists(imagePath, error))
        Share(text, std::nullopt, imagePath);
}

void SocialShareManager::ExpireTemporaryFile()
{
    // A file that is not there is no error, and other failures are dropped too, so the write that
    // follows still gets its try.
    std::error_code error;
    std::filesystem::remove(ImagePath(), error);
}

} // namespace ostrel

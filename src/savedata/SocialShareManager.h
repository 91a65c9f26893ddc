#pragma once

#include "engine/assets/Texture2D.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// Hands a text and a picture to the device's share sheet. The share sheet tells nothing back:
// the client does not learn what the player did with it. Main thread only.
class SocialShareManager {
public:
    static constexpr const char* DirectoryName = "SocialShare";
    static constexpr const char* TemporaryImageName = "TemporaryShareImage.png";

    SocialShareManager() = delete;

    // Shares the prepared text with an optional URL and picture file.
    static void Share(
        const std::string& text, std::optional<std::string> url, std::optional<std::filesystem::path> textureUrl);
    // Writes the texture as the one temporary share picture, replacing the previous one, and
    // shares it with the text. Errors writing the file reach the caller.
    static void ShareTextAndTexture(const std::string& text, const engine::Texture2D& texture);
    static void ExpireTemporaryFile();

    // Master-data texts written for sharing: "\n" as two characters becomes a line break and
    // a few short codes become their emoji.
    static std::string PrepareText(std::string_view text);

    // The folder of files that outlive the process, joined with DirectoryName.
    static std::filesystem::path DirectoryPath();
    static std::filesystem::path ImagePath();

private:
    static void ShareTextAndImage(const std::string& text, const std::filesystem::path& imagePath);
};

} // namespace ostrel

#pragma once

#include "Sheet.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::content {

// The texts beside the story, under texts/:
//   texts.csv   key, text: what the stand-in server answers with (the terms of service, the
//               inquiry mail per inquiry type) and the help page -> "Texts/Server.json",
//               "Texts/Help.html"
//   survey.csv  page, kind, text, options: the survey's ten pages; a "page" row titles a page,
//               the rows after it are its questions ("radio", "option", "dropdown" with options
//               split at "|", or "text") -> "Texts/Survey.json"
class TextSources {
public:
    static constexpr int SurveyPages = 10;
    static constexpr const char* MailTags[]
        = {"{KANJI}", "{KANA}", "{USER_ID}", "{TRACKING_ID}", "{DEVICE_MODEL}", "{DEVICE_NAME}", "{OS}", "{VERSION}"};

    static TextSources Load(const std::filesystem::path& directory);

    // Each output's address and its bytes.
    std::vector<std::pair<std::string, std::string>> Outputs() const;

private:
    TextSources() = default;
    std::string ServerJson() const;
    std::string HelpPage() const;
    std::string SurveyJson() const;

    std::unique_ptr<Sheet> _texts, _survey;
};

} // namespace ostrel::content

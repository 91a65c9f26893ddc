#pragma once

#include "story/TextContent.h"

#include <string>

namespace ostrel {

class Paragraph;
class SaveData;

// One story-log entry: the text content of a paragraph's log message (its dictionary words
// linked), with line breaks for backslash-n and the speaker's round icon.
class LogTextContent : public TextContent {
public:
    LogTextContent(std::string speaker, std::string message, std::string speakerFrameName, const SaveData* gameData);
    // The paragraph's speaker, log message and name frame, with the current save data's names.
    explicit LogTextContent(const Paragraph& paragraph);

    // Empty when the speaker has no icon.
    std::string SpeakerImagePath;

    // The icon of a speaker as the scenario writes the name; empty for any other.
    static std::string IconPathOf(std::string_view speaker);
};

} // namespace ostrel

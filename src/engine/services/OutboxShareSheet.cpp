/*
 * Writes a share into a folder under one more than the highest number there, the picture first and
 * the JSON last, both with owner-only access. The folder is the only counter: NextNumber scans it
 * for each share, so numbering goes on after a restart. A standard exception on the way becomes a
 * warning on the log and does not reach the caller.
 */
#include "engine/services/OutboxShareSheet.h"

#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/log/Log.h"
#include "engine/serial/Json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace engine {

OutboxShareSheet::OutboxShareSheet(std::filesystem::path folder) : _folder(std::move(folder))
{
}

int OutboxShareSheet::NextNumber() const
{
    int last = 0;
    std::error_code error;
    // A folder that cannot be opened yields no entries, so numbering starts at 1.
    for (const auto& entry : std::filesystem::directory_iterator(_folder, error)) {
        if (entry.path().extension() != ".json")
            continue;
        std::string stem = entry.path().stem().string();
        int number = 0;
        auto [end, fault] = std::from_chars(stem.data(), stem.data() + stem.size(), number);
        // "000012.json" counts as 12, while "12a.json" is ignored because the whole stem must be a
        // number.
        if (fault == std::errc() && end == stem.data() + stem.size())
            last = std::max(last, number);
    }
    return last + 1;
}

void OutboxShareSheet::Share(ShareContent content)
{
    AtomicWriteOptions ownerOnly;
    ownerOnly.access = FileAccess::OwnerOnly;
    try {
        std::filesystem::create_directories(_folder);
        char stem[16];
        std::snprintf(stem, sizeof stem, "%06d", NextNumber());
        nlohmann::ordered_json document = {{"text", content.text}};
        document["url"] = content.url ? nlohmann::ordered_json(*content.url) : nlohmann::ordered_json();
        document["image"] = nullptr;
        if (content.imagePath) {
            // A read that throws leaves before the JSON is written, so the number is not used up.
            auto bytes = ReadWholeFile(*content.imagePath, MaxImageBytes);
            auto copy = _folder / (std::string(stem) + content.imagePath->extension().string());
            WriteFileAtomically(copy, bytes, ownerOnly);
            document["image"] = copy.filename().string();
        }
        WriteFileAtomically(_folder / (std::string(stem) + ".json"), serial::Json::Dump(document), ownerOnly);
    } catch (const std::exception& fault) {
        Log::Warning(std::string("The share could not be put into the outbox: ") + fault.what());
    }
}

} // namespace engine

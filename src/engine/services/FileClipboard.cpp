/*
 * Keeps the clipboard as the bytes of one file and caches nothing: SetText replaces the file
 * whole, and GetText reads it again at each call. Failures in reading or writing end as a warning
 * on the log.
 */
#include "engine/services/FileClipboard.h"

#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/log/Log.h"

namespace engine {

FileClipboard::FileClipboard(std::filesystem::path file) : _file(std::move(file))
{
}

void FileClipboard::SetText(std::string text)
{
    // A text of exactly 1048576 bytes still passes; a longer one leaves the file as it was.
    if (text.size() > MaxTextBytes) {
        Log::Warning("A text too large for the clipboard was not copied");
        return;
    }
    try {
        AtomicWriteOptions options;
        options.access = FileAccess::OwnerOnly;
        WriteFileAtomically(_file, text, options);
    } catch (const std::exception& fault) {
        Log::Warning(std::string("The clipboard could not be written: ") + fault.what());
    }
}

std::string FileClipboard::GetText() const
{
    // With an error code the check does not throw; if it fails, the answer is the empty text.
    std::error_code error;
    if (!std::filesystem::exists(_file, error))
        return {};
    try {
        auto bytes = ReadWholeFile(_file, MaxTextBytes);
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception& fault) {
        Log::Warning(std::string("The clipboard could not be read: ") + fault.what());
        return {};
    }
}

} // namespace engine

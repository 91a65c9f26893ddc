#include "app/HeadlessRun.h"

#include "framework/BuildSettings.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* DefaultSettingsFile = "settings/ostrel.json";

void PrintUsage(std::ostream& out)
{
    out << "usage: ostrel [--frames N] [--content DIR] [--settings FILE] [--KEY VALUE]... [--version] [--help]\n"
           "  --frames N       run the client headless for N frames (default 60), then say which screen is up\n"
           "  --content DIR    read the client's assets from DIR\n"
           "  --settings FILE  the build settings (default "
        << DefaultSettingsFile
        << ")\n"
           "  --version        print the version and exit\n"
           "  --help           print this help and exit\n"
           "Each build setting can be given instead of the file's value:\n";
    for (const auto& key : ostrel::BuildSettings::Keys())
        out << "  --" << key.name << " VALUE  " << key.meaning << "\n";
}

bool ParseCount(std::string_view text, int64_t& value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

bool IsSettingFlag(std::string_view argument)
{
    if (argument.substr(0, 2) != "--")
        return false;
    for (const auto& key : ostrel::BuildSettings::Keys())
        if (argument.substr(2) == key.name)
            return true;
    return false;
}

int UsageError(const std::string& message)
{
    std::cerr << "ostrel: " << message << "\n";
    PrintUsage(std::cerr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    ostrel::HeadlessRunOptions options;
    std::string settingsFile = DefaultSettingsFile;
    std::vector<std::pair<std::string, std::string>> overrides;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help") {
            PrintUsage(std::cout);
            return std::cout.flush() ? 0 : 1;
        }
        if (argument == "--version") {
            std::cout << "ostrel " << OSTREL_VERSION << "\n";
            return std::cout.flush() ? 0 : 1;
        }
        bool takesValue
            = argument == "--frames" || argument == "--content" || argument == "--settings" || IsSettingFlag(argument);
        if (!takesValue)
            return UsageError("unknown option '" + std::string(argument) + "'");
        if (i + 1 >= argc)
            return UsageError(std::string(argument) + " needs a value");
        std::string_view value = argv[++i];
        if (argument == "--frames") {
            if (!ParseCount(value, options.frames))
                return UsageError("--frames needs a non-negative whole number");
        } else if (argument == "--content") {
            options.content = std::filesystem::path(value);
        } else if (argument == "--settings") {
            settingsFile = value;
        } else {
            overrides.emplace_back(argument.substr(2), value);
        }
    }
    try {
        auto settings = std::make_shared<ostrel::BuildSettings>(ostrel::BuildSettings::Load(settingsFile));
        for (const auto& [key, value] : overrides)
            settings->Override(key, value);
        ostrel::BuildSettings::Install(std::move(settings));
    } catch (const ostrel::SettingsError& error) {
        std::cerr << "ostrel: " << error.what() << "\n";
        return 1;
    }
    if (options.content && !std::filesystem::is_directory(*options.content)) {
        std::cerr << "ostrel: " << options.content->string() << ": no such content folder\n";
        return 1;
    }
    int status = ostrel::RunHeadless(options, std::cout);
    return std::cout.flush() ? status : 1;
}

/*
 * Checks how BuildSettings are loaded, checked, overridden and installed. The tests start from the
 * shipped settings file, so they also pin part of its contents, and most faulty inputs are that
 * file with one line changed, which leaves a single fault to report. Load and Parse differ in
 * where the text comes from, and Override puts one value through the same checks. Bad input ends
 * in SettingsError, while misuse by the program, such as reading an unknown key or asking for
 * current settings before any are installed, ends in std::logic_error.
 */
#include "framework/BuildSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ostrel {
namespace {

// The shipped file with one key's line replaced (or removed, with an empty replacement).
std::string ShippedWith(const std::string& key, const std::string& line)
{
    // Works line by line, so it relies on the file keeping each key on a line of its own. A file
    // that cannot be opened gives empty text.
    std::ifstream in(OSTREL_SETTINGS_FILE);
    std::string text, current;
    while (std::getline(in, current)) {
        // The quotes are part of the search, so a key that is only a piece of a longer name does
        // not match.
        if (current.find("\"" + key + "\"") != std::string::npos) {
            // The comma goes with the line, so the rest stays valid JSON as long as the key is not
            // the last one. For the same reason a replacement line has to bring its own comma.
            if (line.empty())
                continue;
            current = line;
        }
        text += current + "\n";
    }
    return text;
}

TEST(BuildSettingsTest, TheShippedFileHoldsEveryKey)
{
    BuildSettings settings = BuildSettings::Load(OSTREL_SETTINGS_FILE);
    for (const auto& key : BuildSettings::Keys())
        EXPECT_TRUE(key.valid(settings.Get(key.name))) << key.name;
    EXPECT_EQ(settings.Get("CrashReporterUser"), "ClientIdHash");
    // Compared from "/internal" on, so the host is left open. Without that part, find gives npos,
    // substr throws and the test fails.
    EXPECT_EQ(settings.Get("BaseMasterDataURI").substr(settings.Get("BaseMasterDataURI").find("/internal")),
        "/internal/tamber/ostrel/master_data_");
}

TEST(BuildSettingsTest, EveryFaultIsOneLineNamingTheFileAndKey)
{
    struct Case {
        const char* name;
        std::string text;
        // Only the start of the expected message, since the JSON parser adds wording of its own
        // after it.
        std::string message;
    };
    // The first text is 15 characters long, so its error is placed at column 16, just past the
    // end. The unknown and repeated keys are added beside a valid SupportMail, so nothing is
    // missing as well; a parser that merely kept the last value would hide the repeat.
    const Case cases[] = {
        {"not JSON", "{\"ApiBaseUrl\": ", "s.json: not valid JSON: parse error at line 1, column 16: "},
        {"not an object", "[1, 2]", "s.json: not a JSON object of settings"},
        {"missing key", ShippedWith("SupportMail", ""), "s.json: key \"SupportMail\": missing"},
        {"unknown key", ShippedWith("SupportMail", "  \"SupportMail\": \"a@b\", \"Colour\": \"red\","),
            "s.json: key \"Colour\": not a setting of this build"},
        {"wrong type", ShippedWith("ApplicationVersion", "  \"ApplicationVersion\": 1,"),
            "s.json: key \"ApplicationVersion\": expected a string"},
        {"invalid key", ShippedWith("CrashReporterApiKey", "  \"CrashReporterApiKey\": \"ABCDEF\","),
            "s.json: key \"CrashReporterApiKey\": expected 32 lower-case hexadecimal digits"},
        {"plain http", ShippedWith("ApiBaseUrl", "  \"ApiBaseUrl\": \"http://api.ostrel.example\","),
            "s.json: key \"ApiBaseUrl\": expected an https URL without a path (or http to this machine)"},
        {"a path", ShippedWith("ApiBaseUrl", "  \"ApiBaseUrl\": \"https://api.ostrel.example/v1\","),
            "s.json: key \"ApiBaseUrl\": expected an https URL without a path"},
        {"repeated key", ShippedWith("SupportMail", "  \"SupportMail\": \"a@b\", \"SupportMail\": \"c@d\","),
            "s.json: key \"SupportMail\": given more than once"},
    };
    for (const Case& c : cases) {
        try {
            BuildSettings::Parse(c.text, "s.json");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SettingsError& error) {
            std::string message = error.what();
            EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.name;
            // Searches the whole message, including the parser's own wording that the prefix
            // comparison leaves out.
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.name;
        }
    }
}

TEST(BuildSettingsTest, AFileThatCannotBeReadIsNamed)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    std::filesystem::path directory
        = std::filesystem::temp_directory_path() / ("ostrel-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::path big = directory / "big.json";
    // Writes 2 << 20 = 2,097,152 spaces. The temporary stream closes at the end of the statement,
    // so the file is complete before Load opens it.
    std::ofstream(big) << std::string(2 << 20, ' ');
    for (const auto& path : {directory / "absent.json", big}) {
        try {
            BuildSettings::Load(path);
            ADD_FAILURE() << path << ": accepted";
        } catch (const SettingsError& error) {
            // rfind with position 0 can match only at the start, so this tests that the message
            // begins with the path. The reason after it is left open.
            EXPECT_EQ(std::string(error.what()).rfind(path.string() + ": ", 0), 0u) << error.what();
        }
    }
    std::filesystem::remove_all(directory);
}

TEST(BuildSettingsTest, FlagsOverrideTheFileWithTheSameChecks)
{
    BuildSettings settings = BuildSettings::Load(OSTREL_SETTINGS_FILE);
    settings.Override("ApiBaseUrl", "http://127.0.0.1:8080");
    EXPECT_EQ(settings.Get("ApiBaseUrl"), "http://127.0.0.1:8080");
    // Begins like the loopback address but names another host, so the check has to compare the
    // whole host and not a prefix.
    EXPECT_THROW(settings.Override("ApiBaseUrl", "http://127.0.0.1.example.com"), SettingsError);
    EXPECT_THROW(settings.Override("ApiBaseUrl", "http://127.0.0.1:8080/v1"), SettingsError);
    // The path rules of the two addresses are opposite: this key needs a path and is refused
    // without one below, while ApiBaseUrl is refused with one.
    settings.Override("BaseMasterDataURI", "http://127.0.0.1:8080/internal/tamber/ostrel/master_data_");
    EXPECT_EQ(settings.Get("BaseMasterDataURI"), "http://127.0.0.1:8080/internal/tamber/ostrel/master_data_");
    EXPECT_THROW(settings.Override("BaseMasterDataURI", "http://master.ostrel.example/master_data_"), SettingsError);
    EXPECT_THROW(settings.Override("BaseMasterDataURI", "http://127.0.0.1:8080"), SettingsError);
    // EXPECT_THROW checks only the type, so the inner catch compares the text and rethrows for the
    // outer check. The message names the flag, as there is no file to blame.
    EXPECT_THROW(
        {
            try {
                settings.Override("CrashReporterUser", "Email");
            } catch (const SettingsError& error) {
                EXPECT_STREQ(error.what(), "command line: --CrashReporterUser: expected ClientIdHash or TrackingId");
                throw;
            }
        },
        SettingsError);
    EXPECT_THROW(settings.Override("Colour", "red"), SettingsError);
    // The refused override above left the earlier value in place.
    EXPECT_EQ(settings.Get("CrashReporterUser"), "ClientIdHash");
    EXPECT_THROW(settings.Get("Colour"), std::logic_error);
}

TEST(BuildSettingsTest, ThePlayerDataKeysShipWithTheirDefaultsAndRefuseOtherShapes)
{
    BuildSettings settings = BuildSettings::Load(OSTREL_SETTINGS_FILE);
    EXPECT_EQ(settings.Get("LocalSaveDataKey"), "w3ntyk8pz2fmxo7b4lrdq9evu5cigj6s");
    EXPECT_EQ(settings.Get("AttributionAppToken"), "k7tq2wz9rmxe");
    EXPECT_EQ(settings.Get("FinishTutorialEventToken"), "p4kx8n");
    EXPECT_EQ(settings.Get("FinishStory3EventToken"), "r9wz2h");
    EXPECT_EQ(settings.Get("FinishChapter1EventToken"), "t1mq5v");
    // Compared with the other key and not with a literal, so the two must change together.
    EXPECT_EQ(settings.Get("NotificationChannelId"), settings.Get("ApplicationId"));
    // Near misses, one per rule: an upper-case letter, one character too few, a character outside
    // the allowed set, four or six numbers in place of five, an empty item, a letter among
    // numbers, a number too large for 64 bits, and an empty name.
    const std::pair<const char*, const char*> refused[] = {{"LocalSaveDataKey", "W3ntyk8pz2fmxo7b4lrdq9evu5cigj6s"},
        {"LocalSaveDataKey", "w3ntyk8pz2fmxo7b4lrdq9evu5cigj6"}, {"AttributionAppToken", "k7tq2wz9rmx"},
        {"FinishStory3EventToken", "r9wz2-"}, {"AttributionSecret", "1,2,3,4"}, {"AttributionSecret", "1,2,3,4,5,6"},
        {"AttributionSecret", "1,2,,4,5"}, {"AttributionSecret", "1,2,3,4,x"},
        {"AttributionSecret", "1,2,3,4,99999999999999999999"}, {"NotificationChannelId", ""}};
    for (const auto& [key, value] : refused)
        EXPECT_THROW(settings.Override(key, value), SettingsError) << key << " " << value;
    // Negative numbers and the largest signed 64-bit value are accepted, and the text comes back
    // exactly as it was given.
    settings.Override("AttributionSecret", "7,-1,9223372036854775807,0,42");
    EXPECT_EQ(settings.Get("AttributionSecret"), "7,-1,9223372036854775807,0,42");
}

TEST(BuildSettingsTest, CurrentNeedsInstalledSettings)
{
    // The installed settings are shared by the whole process, so the earlier ones are kept and put
    // back at the end; otherwise later tests would run with whatever this one left.
    auto previous = BuildSettings::Install(nullptr);
    EXPECT_THROW(BuildSettings::Current(), std::logic_error);
    BuildSettings::Install(std::make_shared<const BuildSettings>(BuildSettings::Load(OSTREL_SETTINGS_FILE)));
    EXPECT_EQ(BuildSettings::Current()->Get("ApplicationVersion"), "0.1.0");
    BuildSettings::Install(previous);
}

} // namespace
} // namespace ostrel

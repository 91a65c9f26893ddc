/*
 * Turns the text of a settings file into an object that holds exactly the keys of KeyTable, each
 * value checked by its row's validator. Load reads the file and hands the text to Parse, which
 * throws SettingsError at the first fault it reports; Override runs the same validators on single
 * replacements. Install publishes the finished object in one process-wide slot, and Current shares
 * it out as const, so overrides have to be applied before that.
 */
#include "framework/BuildSettings.h"

#include "engine/io/FileError.h"
#include "engine/io/ReadWholeFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <set>
#include <utility>

namespace ostrel {
namespace {

// A settings file is a page of text; anything larger is not one.
constexpr size_t MaxFileBytes = 1 << 20;

// Accepts the empty text too: a key with this rule must be present but may be blank.
bool AnyText(std::string_view)
{
    return true;
}

bool NotEmpty(std::string_view value)
{
    return !value.empty();
}

bool HttpsUrl(std::string_view value)
{
    constexpr std::string_view Scheme = "https://";
    // The strict size comparison demands at least one character after the scheme.
    return value.size() > Scheme.size() && value.substr(0, Scheme.size()) == Scheme
        && value.find_first_of(" \t\r\n") == std::string_view::npos;
}

bool HttpsOrigin(std::string_view value)
{
    // The search starts at index 8, past the scheme's own slashes, so even a lone trailing slash
    // counts as a path and fails.
    return HttpsUrl(value) && value.find('/', std::string_view("https://").size()) == std::string_view::npos;
}

// Plain http to this machine, where the stand-in server listens: the host and an optional
// port, then (when a path is allowed) a path.
bool LoopbackHttp(std::string_view value, bool withPath)
{
    if (value.find_first_of(" \t\r\n") != std::string_view::npos)
        return false;
    for (std::string_view loopback : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        if (value.substr(0, loopback.size()) != loopback)
            continue;
        std::string_view rest = value.substr(loopback.size());
        // If ":8080/x" follows the host, port is ":8080" and path is "/x". Without a slash, find
        // gives npos and port takes the whole rest.
        std::string_view port = rest.substr(0, rest.find('/'));
        std::string_view path = rest.substr(port.size());
        // Six characters are the colon and up to five digits. A longer host name that merely
        // begins like a loopback one leaves text here that does not start with a colon, so it
        // fails.
        bool portValid = port.empty()
            || (port.size() > 1 && port.size() <= 6 && port[0] == ':'
                && std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; }));
        // Where a path is allowed it is also required, and "/" alone is too short; otherwise even
        // "/" is refused.
        return portValid && (withPath ? path.size() > 1 : path.empty());
    }
    return false;
}

bool ApiOrigin(std::string_view value)
{
    return HttpsOrigin(value) || LoopbackHttp(value, false);
}

bool RemoteUrl(std::string_view value)
{
    return HttpsUrl(value) || LoopbackHttp(value, true);
}

bool MailAddress(std::string_view value)
{
    size_t at = value.find('@');
    // Both sides of the "@" need at least one character. "?" and "&" are refused because they
    // delimit header fields in a mailto link.
    return at != std::string_view::npos && at > 0 && at + 1 < value.size()
        && value.find_first_of(" \t\r\n?&") == std::string_view::npos;
}

bool LowerHex32(std::string_view value)
{
    return value.size() == 32 && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

template <size_t Length> bool LowerAlphanumeric(std::string_view value)
{
    return value.size() == Length && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

// Five decimal 64-bit integers joined by commas: the id and the four numbers of a secret.
bool FiveIntegers(std::string_view value)
{
    int count = 0;
    while (true) {
        size_t comma = value.find(',');
        std::string_view part = value.substr(0, comma);
        int64_t number = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // from_chars accepts a leading minus but no plus or blank, and stops at the first
        // character it cannot use, so "12x" parses yet ends early and fails. A number beyond 64
        // bits sets error.
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            return false;
        ++count;
        // "1,2,3,4,5" arrives here with count at 5; four or six parts give false. A trailing comma
        // leaves an empty part, which the check above rejects.
        if (comma == std::string_view::npos)
            return count == 5;
        value.remove_prefix(comma + 1);
    }
}

// A count of bytes: decimal digits without a sign, at least 1, that a 64-bit count holds.
bool PositiveByteCount(std::string_view value)
{
    uint64_t number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The unsigned type makes "-1" fail to parse, while "0" parses and falls to the last test.
    return !value.empty() && error == std::errc() && end == value.data() + value.size() && number > 0;
}

bool CrashReporterUserSource(std::string_view value)
{
    return value == "ClientIdHash" || value == "TrackingId";
}

// Parse, Override and Keys all work from this table, so a new setting needs only a row and a
// larger array size. A size without its row would leave an entry with an empty name, which Parse
// then reports as missing.
constexpr std::array<BuildSettings::Key, 21> KeyTable {{
    {"ApiBaseUrl", "the game API server", "an https URL without a path (or http to this machine)", ApiOrigin},
    {"HelpPageUrl", "the help page the support menu opens", "an https URL", HttpsUrl},
    {"StorePageUrl", "the store page a required update opens", "an https URL", HttpsUrl},
    {"SupportMail", "the address of inquiry mails", "a mail address", MailAddress},
    {"ApplicationId", "the application's package identifier", "a non-empty text", NotEmpty},
    {"ApplicationVersion", "the version the client reports and shows", "a non-empty text", NotEmpty},
    {"CrashReporterApiKey", "the crash-reporting service's key of this project", "32 lower-case hexadecimal digits",
        LowerHex32},
    {"CrashReporterUser", "what identifies the player to the crash reporter", "ClientIdHash or TrackingId",
        CrashReporterUserSource},
    {"CrashReporterScriptingBackend", "how the client is built, as crash reports describe it", "", AnyText},
    {"CrashReporterScriptingRuntime", "the language runtime, as crash reports describe it", "", AnyText},
    {"CrashReporterApiCompatibilityLevel", "the library level, as crash reports describe it", "", AnyText},
    {"BaseMasterDataURI", "where the remote form of the master data is downloaded from",
        "an https URL (or http to this machine)", RemoteUrl},
    {"LocalSaveDataKey", "the key of the player data kept on the device without a server",
        "32 lower-case letters and digits", LowerAlphanumeric<32>},
    {"AttributionAppToken", "the attribution service's token of this application", "12 lower-case letters and digits",
        LowerAlphanumeric<12>},
    {"AttributionSecret", "the attribution service's app secret: its id and four numbers",
        "five decimal integers joined by commas", FiveIntegers},
    {"FinishTutorialEventToken", "the attribution event of the first story read", "6 lower-case letters and digits",
        LowerAlphanumeric<6>},
    {"FinishStory3EventToken", "the attribution event of the third story read", "6 lower-case letters and digits",
        LowerAlphanumeric<6>},
    {"FinishChapter1EventToken", "the attribution event of the first chapter read", "6 lower-case letters and digits",
        LowerAlphanumeric<6>},
    {"NotificationChannelId", "the id of the one local-notification channel", "a non-empty text", NotEmpty},
    {"MaxResponseBodyBytes", "the longest response body the client accepts from any server",
        "a positive decimal number of bytes", PositiveByteCount},
    {"RewardedAdUnitId", "the rewarded-advertisement unit the ticket recovery shows", "a non-empty text", NotEmpty},
}};

// Returns the slot itself by reference so that Install can swap its content; it is null until the
// first Install.
std::shared_ptr<const BuildSettings>& Installed()
{
    static std::shared_ptr<const BuildSettings> settings;
    return settings;
}

std::string Quoted(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

// nlohmann's messages start with a bracketed id that says nothing to a reader.
std::string WithoutExceptionId(const std::string& message)
{
    // "[json.exception.parse_error.101] parse error" becomes "parse error": end is at the bracket,
    // and 2 skips it and the blank. A message without that prefix is returned whole.
    size_t end = message.find("] ");
    return message.rfind("[json.exception.", 0) == 0 && end != std::string::npos ? message.substr(end + 2) : message;
}

} // namespace

std::span<const BuildSettings::Key> BuildSettings::Keys()
{
    return KeyTable;
}

// Names match case-sensitively. The result points into the static table, so it stays valid for the
// whole run; null means an unknown name, which callers turn into their own error.
const BuildSettings::Key* BuildSettings::Find(std::string_view name)
{
    auto found = std::find_if(KeyTable.begin(), KeyTable.end(), [&](const Key& key) { return key.name == name; });
    return found == KeyTable.end() ? nullptr : &*found;
}

BuildSettings BuildSettings::Load(const std::filesystem::path& file)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = engine::ReadWholeFile(file, MaxFileBytes);
    } catch (const engine::FileError& error) {
        // Rethrown as SettingsError so that a caller handles unreadable and invalid files alike.
        throw SettingsError(error.what());
    }
    // The view borrows bytes only for this call; Parse copies what it keeps. An empty file fails
    // there as invalid JSON.
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file.string());
}

BuildSettings BuildSettings::Parse(std::string_view json, const std::string& source)
{
    std::set<std::string> seen;
    std::string repeated;
    // Only the top level is looked at for repeated keys; their values must be strings anyway.
    auto watchKeys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        // The parsed document keeps one value per key, so a repeat can be noticed only while
        // parsing. The insert comes before the test of repeated so that each top-level key is
        // recorded, while only the first repeat is kept for the message.
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && !seen.insert(parsed.get<std::string>()).second
            && repeated.empty())
            repeated = parsed.get<std::string>();
        // True keeps the element in the document; the callback only observes.
        return true;
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json, watchKeys);
    } catch (const nlohmann::json::exception& error) {
        throw SettingsError(source + ": not valid JSON: " + WithoutExceptionId(error.what()));
    }
    // Text such as "[]" or "3" is valid JSON and gets this far.
    if (!document.is_object())
        throw SettingsError(source + ": not a JSON object of settings");
    if (!repeated.empty())
        throw SettingsError(source + ": key " + Quoted(repeated) + ": given more than once");

    BuildSettings settings;
    for (const auto& [name, value] : document.items()) {
        const Key* key = Find(name);
        if (!key)
            throw SettingsError(source + ": key " + Quoted(name) + ": not a setting of this build");
        if (!value.is_string())
            throw SettingsError(source + ": key " + Quoted(name) + ": expected a string");
        const auto& text = value.get_ref<const std::string&>();
        // The message gives the expected form but leaves out the rejected value.
        if (!key->valid(text))
            throw SettingsError(source + ": key " + Quoted(name) + ": expected " + std::string(key->expected));
        settings._values.emplace(name, text);
    }
    // The loop above let in only known names, so once none is missing the map holds exactly the
    // table's keys. Override and Get build on that.
    for (const Key& key : KeyTable)
        if (settings._values.find(key.name) == settings._values.end())
            throw SettingsError(source + ": key " + Quoted(key.name) + ": missing");
    return settings;
}

void BuildSettings::Override(std::string_view name, std::string_view value)
{
    const Key* key = Find(name);
    if (!key)
        throw SettingsError("command line: --" + std::string(name) + ": not a setting of this build");
    // Both checks come before the assignment, so a refused flag leaves the earlier value in place.
    if (!key->valid(value))
        throw SettingsError("command line: --" + std::string(name) + ": expected " + std::string(key->expected));
    // The lookup needs no end check: Parse has filled in every key of the table, and the private
    // constructor leaves no other way to build an object from scratch.
    _values.find(name)->second = std::string(value);
}

// The reference points into this object: it lasts as long as the object does, and a later Override
// of the key changes the text behind it.
const std::string& BuildSettings::Get(std::string_view name) const
{
    auto found = _values.find(name);
    if (found == _values.end())
        throw std::logic_error("no build setting named " + Quoted(name));
    return found->second;
}

// The caller shares ownership, so settings it holds stay alive after another Install replaces
// them.
std::shared_ptr<const BuildSettings> BuildSettings::Current()
{
    if (!Installed())
        throw std::logic_error("the build settings are not loaded");
    return Installed();
}

// The first call returns null. Passing null empties the slot, after which Current throws again.
std::shared_ptr<const BuildSettings> BuildSettings::Install(std::shared_ptr<const BuildSettings> settings)
{
    return std::exchange(Installed(), std::move(settings));
}

} // namespace ostrel

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// What the tags of an inquiry mail's body stand for, gathered from the player data and the
// device when a mail is composed.
struct MailTagValues {
    std::optional<std::string> kanjiSeiName;
    std::optional<std::string> kanjiMeiName;
    std::optional<std::string> kanaSeiName;
    std::optional<std::string> kanaMeiName;
    int32_t userId = 0;
    std::string trackingId;
    std::string deviceModel;
    std::string operatingSystem;
    std::string version;
};

// The inquiry mail handed to the device's mail program as a mailto: URL: its built-in subject
// and body, the tag replacement and the escaping of both.
class InquiryMail {
public:
    static constexpr std::string_view DefaultSubject = "【Mirevale】お問い合わせ";
    static constexpr std::string_view Unavailable = "（データを取得できません）";

    // The built-in body with every line feed turned into "<br>" and a line feed.
    static std::string DefaultBody();
    // A form value's escaping with spaces as "%20", never "+".
    static std::string EscapeURL(std::string_view text);
    // Replaces the tags in a fixed order, so a value put in for one tag is searched by the
    // tags after it.
    static std::string ReplaceTag(std::optional<std::string_view> text, const MailTagValues& values);
    static std::string GetDeviceName() { return "なし"; }
    // One address the mail program cannot read as more than an address: something before and
    // after a single "@", and none of "?", "&", "#", "%", ",", white space or control
    // characters, which would add recipients or headers to the URL.
    static bool IsPlainMailAddress(std::string_view address);
    // "mailto:" with the address as it is, then the escaped subject and the tagged, escaped body.
    static std::string MailtoUrl(
        std::string_view to, std::string_view subject, std::string_view body, const MailTagValues& values);
};

} // namespace ostrel

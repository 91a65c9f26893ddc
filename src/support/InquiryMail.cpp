/*
 * Builds a mailto link for a support inquiry. A body with tags in braces, such as the one from
 * DefaultBody, has its tags filled from the given values, and the result is escaped and joined to
 * the address and subject. The address check stands apart and is not called by MailtoUrl.
 */
#include "support/InquiryMail.h"

#include "engine/serial/FormEscape.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr std::string_view DefaultBodyTemplate
    = "お問い合わせ内容: <こちらに記載してください>\n\n"
      "（※画像を挿入いただく際はメールに自動挿入される本文最下部（バージョンの下）に挿入ください。）\n\n"
      "名前: {KANJI}\nふりがな: {KANA}\nユーザーID: {USER_ID}\nトラッキングID: {TRACKING_ID}\n"
      "機種: {DEVICE_MODEL}\nOS: {OS}\nバージョン: {VERSION}\n"
      "※自動で挿入された情報は削除せずそのままお送りください。";

// The search resumes after the inserted text, so a replacement that contains the pattern, such as
// "\n" turned into "<br>\n", is not matched again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string FullName(const std::optional<std::string>& sei, const std::optional<std::string>& mei)
{
    // With both parts missing only the joining space is left, which is how an absent name is
    // recognised; one part alone is kept together with that space.
    std::string name = sei.value_or("") + " " + mei.value_or("");
    return name == " " ? std::string(InquiryMail::Unavailable) : name;
}

} // namespace

std::string InquiryMail::DefaultBody()
{
    return ReplaceAll(std::string(DefaultBodyTemplate), "\n", "<br>\n");
}

std::string InquiryMail::EscapeURL(std::string_view text)
{
    // Form escaping writes a space as "+", which a mailto link would show literally; a typed plus
    // is already "%2B" and stays intact.
    return ReplaceAll(engine::serial::FormEscape::Escape(text), "+", "%20");
}

std::string InquiryMail::ReplaceTag(std::optional<std::string_view> text, const MailTagValues& values)
{
    std::string userId = std::to_string(values.userId);
    // An id of 0 is shown as unavailable, not as a number.
    if (userId == "0")
        userId = Unavailable;
    std::string result(text.value_or(""));
    result = ReplaceAll(std::move(result), "{KANJI}", FullName(values.kanjiSeiName, values.kanjiMeiName));
    result = ReplaceAll(std::move(result), "{KANA}", FullName(values.kanaSeiName, values.kanaMeiName));
    result = ReplaceAll(std::move(result), "{USER_ID}", userId);
    result = ReplaceAll(std::move(result), "{TRACKING_ID}", values.trackingId);
    result = ReplaceAll(std::move(result), "{DEVICE_MODEL}", values.deviceModel);
    // The default body has no such tag, but another template may use it.
    result = ReplaceAll(std::move(result), "{DEVICE_NAME}", GetDeviceName());
    result = ReplaceAll(std::move(result), "{OS}", values.operatingSystem);
    result = ReplaceAll(std::move(result), "{VERSION}", values.version);
    return result;
}

bool InquiryMail::IsPlainMailAddress(std::string_view address)
{
    const bool forbidden = std::any_of(address.begin(), address.end(), [](char character) {
        // Where char is signed, the bytes of a non-ASCII letter would be negative and pass for
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(character);
        return byte <= 0x20 || byte == 0x7f || std::string_view("?&#%,").find(character) != std::string_view::npos;
    });
    const size_t at = address.find('@');
    // Requires one "@" with text on both sides: "a@b" passes, while "@b", "a@" and "a@b@c" fail.
    return !forbidden && at != std::string_view::npos && at > 0 && at + 1 < address.size()
        && address.find('@', at + 1) == std::string_view::npos;
}

std::string InquiryMail::MailtoUrl(
    std::string_view to, std::string_view subject, std::string_view body, const MailTagValues& values)
{
    // Tags are filled before escaping, because escaped braces would no longer match and the
    // inserted values need escaping too. The address goes in as it is, so it should have passed
    // IsPlainMailAddress.
    return "mailto:" + std::string(to) + "?subject=" + EscapeURL(subject)
        + "&body=" + EscapeURL(ReplaceTag(body, values));
}

} // namespace ostrel

/*
 * Reads two CSV sheets, checks them, and turns them into two JSON documents and one HTML page.
 * Load does the checking and throws at the first fault, so an object it returns holds sheets that
 * passed. The functions behind Outputs lean on those checks and repeat none of them; SurveyJson,
 * for instance, needs the first survey row to open a page. The sheets are kept as they were read,
 * and the documents are built from them anew at every call of Outputs.
 */
#include "TextSources.h"

#include "engine/serial/Json.h"
#include "engine/serial/Utf8.h"

#include <map>
#include <set>

namespace ostrel::content {
namespace {

// Every key of texts.csv and whether it must be there.
const std::map<std::string_view, bool> TextKeys = {
    {"term_of_service", true},
    {"mail_address", true},
    {"inquiry_subject_1", true},
    {"inquiry_form_1", true},
    {"inquiry_subject_2", true},
    {"inquiry_form_2", true},
    {"inquiry_subject_3", true},
    {"inquiry_form_3", true},
    {"help_title", true},
    {"help_body", true},
};

// Working byte by byte is fine for UTF-8: the bytes of a multi-byte character are all 0x80 or
// above and match no case here.
std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Empty parts are kept, so "a||b" split at '|' gives "a", "" and "b". An empty text gives one
// empty part, so the result has at least one element.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        // Without a further separator the length is far too large, and substr cuts it to the rest
        // of the text. After a trailing separator, from equals the size, which substr still
        // accepts and answers with an empty part.
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

} // namespace

TextSources TextSources::Load(const std::filesystem::path& directory)
{
    TextSources texts;
    texts._texts = std::make_unique<Sheet>(Sheet::Read(directory / "texts.csv", {"key", "text"}));
    texts._survey = std::make_unique<Sheet>(Sheet::Read(directory / "survey.csv", {"page", "kind", "text", "options"}));

    const Sheet& sheet = *texts._texts;
    // Serves twice: a failed insert reveals a repeated key, and after the loop the set shows which
    // required keys had no row.
    std::set<std::string> seen;
    for (size_t i = 0; i < sheet.RowCount(); ++i) {
        const std::string key = sheet.Required(i, "key");
        if (!TextKeys.contains(key))
            throw sheet.Fault(i, "key", "\"" + key + "\" is no text the server or the help page uses");
        if (!seen.insert(key).second)
            throw sheet.Fault(i, "key", "\"" + key + "\" is given twice");
        const std::string text = sheet.Required(i, "text");
        if (!engine::serial::IsValidUtf8(text))
            throw sheet.Fault(i, "text", "is not UTF-8");
        if (key.starts_with("inquiry_form_")) {
            // Each opening brace starts a tag that runs to the next closing brace, both included:
            // "{OS}" at 5 closes at 8 and has length 4. A brace that is not closed takes the rest
            // of the text as its tag, which then matches no name.
            for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
                const size_t close = text.find('}', open);
                const std::string tag
                    = text.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
                bool known = false;
                for (const char* name : MailTags)
                    known = known || tag == name;
                if (!known)
                    throw sheet.Fault(i, "text", "\"" + tag + "\" is no tag the inquiry mail fills in");
            }
        }
    }
    // Runs after all rows are read, so the rows may come in any order.
    for (const auto& [key, required] : TextKeys) {
        if (required && !seen.contains(std::string(key)))
            throw ContentError(sheet.Path(), "no row gives the text \"" + std::string(key) + "\"");
    }

    const Sheet& survey = *texts._survey;
    int page = 0;
    size_t questions = 0;
    // Judges the page that is ending, so it is called while page and questions still describe that
    // page. Page 0 means that no page has begun. The last page is not passed through here, as it
    // needs no questions.
    const auto endPage = [&](size_t row) {
        const bool asks = page > 1 && page < SurveyPages;
        if (page > 0 && asks && questions == 0)
            throw survey.Fault(
                row, "page", "page " + std::to_string(page) + " asks nothing: pages 2 to 9 send answers");
    };
    for (size_t i = 0; i < survey.RowCount(); ++i) {
        const int number = int(survey.Number(i, "page", 1, SurveyPages));
        // Starting from 0, the first row has to be page 1. While on page 3, a row may say 3 or 4;
        // 5 skips a page and 2 goes back.
        if (number != page && number != page + 1)
            throw survey.Fault(
                i, "page", "pages come in order, one after another: expected " + std::to_string(page + 1));
        const std::string kind = survey.Choice(i, "kind", {"page", "radio", "option", "dropdown", "text"});
        // Both sides must agree: the number changes exactly on a "page" row. A second title for
        // the same page fails, and so does a question that is the first row of its page.
        if ((kind == "page") != (number != page))
            throw survey.Fault(i, "kind",
                kind == "page" ? "a page is titled once, by its first row" : "a page begins with a \"page\" row");
        if (kind == "page") {
            endPage(i);
            page = number;
            questions = 0;
        } else {
            if (page == 1 || page == SurveyPages)
                throw survey.Fault(i, "kind", "the first and the last page send no answers, so they ask nothing");
            ++questions;
        }
        survey.Required(i, "text");
        const std::string& options = survey.Text(i, "options");
        const bool choices = kind == "radio" || kind == "option" || kind == "dropdown";
        // Split returns a single part for an empty cell or one without '|', so both are refused
        // here; "yes|no" gives two and passes.
        if (choices && Split(options, '|').size() < 2)
            throw survey.Fault(i, "options", "a " + kind + " question needs two options or more, split at |");
        if (!choices && !options.empty())
            throw survey.Fault(i, "options", "a " + kind + " row has no options");
    }
    // Catches a sheet that stops early, and one without rows, where page is still 0.
    if (page != SurveyPages)
        throw ContentError(
            survey.Path(), "the survey has " + std::to_string(page) + " pages, not " + std::to_string(SurveyPages));
    return texts;
}

// The ordered object keeps the keys in the order of the sheet's rows. The "help_" texts are left
// out because they go into the help page.
std::string TextSources::ServerJson() const
{
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    for (size_t i = 0; i < _texts->RowCount(); ++i) {
        const std::string& key = _texts->Text(i, "key");
        if (!key.starts_with("help_"))
            texts[key] = _texts->Text(i, "text");
    }
    return engine::serial::Json::Dump(texts) + "\n";
}

// Load has made sure that both rows exist, once each, so neither string stays unset.
std::string TextSources::HelpPage() const
{
    std::string title, body;
    for (size_t i = 0; i < _texts->RowCount(); ++i) {
        if (_texts->Text(i, "key") == "help_title")
            title = _texts->Text(i, "text");
        if (_texts->Text(i, "key") == "help_body")
            body = _texts->Text(i, "text");
    }
    std::string page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escape(title)
        + "</title>\n</head>\n<body>\n<h1>" + Escape(title) + "</h1>\n";
    // Each line of the body becomes a paragraph. Blank lines give empty parts, which are skipped,
    // so they add no empty paragraphs.
    for (const std::string& paragraph : Split(body, '\n')) {
        if (!paragraph.empty())
            page += "<p>" + Escape(paragraph) + "</p>\n";
    }
    return page + "</body>\n</html>\n";
}

// Turns the flat rows into nested pages: a "page" row adds an object with an empty question list,
// and later rows are added to the last object. Load guarantees that the first row is a "page" row,
// so back() has an element to return.
std::string TextSources::SurveyJson() const
{
    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    for (size_t i = 0; i < _survey->RowCount(); ++i) {
        const std::string& kind = _survey->Text(i, "kind");
        if (kind == "page") {
            pages.push_back({{"title", _survey->Text(i, "text")}, {"questions", nlohmann::ordered_json::array()}});
            continue;
        }
        nlohmann::ordered_json question = {{"kind", kind}, {"text", _survey->Text(i, "text")}};
        if (!_survey->Text(i, "options").empty())
            question["options"] = Split(_survey->Text(i, "options"), '|');
        pages.back()["questions"].push_back(std::move(question));
    }
    return engine::serial::Json::Dump(nlohmann::ordered_json {{"pages", pages}}) + "\n";
}

std::vector<std::pair<std::string, std::string>> TextSources::Outputs() const
{
    return {{"Texts/Server.json", ServerJson()}, {"Texts/Help.html", HelpPage()}, {"Texts/Survey.json", SurveyJson()}};
}

} // namespace ostrel::content

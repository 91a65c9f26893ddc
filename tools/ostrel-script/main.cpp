// ostrel-script: splits a story script kept as plain text into paragraphs and prints them,
// labelled with their speaker, as a JSON array. A speech still open at the end of the script
// is reported on standard error with exit code 2, after the paragraphs before it.
#include "cli/CommandLine.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/serial/Json.h"
#include "masterdata/scenario/WordLoadScene.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Far above any script; a larger file is refused before it is read.
constexpr size_t MaxScriptBytes = size_t(256) << 20;

void Print(const std::string& path)
{
    // Read here rather than by the loader, whose missing-file message is the game's own.
    const std::vector<uint8_t> bytes = engine::ReadWholeFile(path, MaxScriptBytes);
    const ostrel::WordLoadScene::LoadResult result
        = ostrel::WordLoadScene::SplitParagraphs(ostrel::WordLoadScene::DecodeText(bytes));
    nlohmann::ordered_json paragraphs = nlohmann::ordered_json::array();
    for (const ostrel::WordLoadScene::Paragraph& paragraph : result.Paragraphs) {
        nlohmann::ordered_json entry;
        entry["label"] = paragraph.Label ? nlohmann::ordered_json(*paragraph.Label) : nullptr;
        entry["text"] = paragraph.Text;
        paragraphs.push_back(std::move(entry));
    }
    std::cout << paragraphs.dump(2) << "\n";
    if (result.OpenSpeechLine) {
        // What was read is printed; the speech left open is not among it.
        throw std::runtime_error(path + ": speech opened at line " + std::to_string(*result.OpenSpeechLine)
            + " is not closed with 」 before the end of the script");
    }
}

} // namespace

int main(int argc, char** argv)
{
    ostrel::CommandLine line("ostrel-script",
        "Splits a story script kept as plain text into paragraphs and prints them, labelled with their speaker, as "
        "a JSON array.");
    CLI::App& app = line.App();
    app.footer("Exit status: 0 on success, 2 on any failure (one line naming the file and the fault).");
    std::string path;
    app.add_option("SCRIPT", path, "The script: UTF-8, or the encoding its byte-order mark names")->required();
    return line.Run(argc, argv, [&] {
        Print(path);
        return 0;
    });
}

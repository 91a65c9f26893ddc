// ostrel-script SCRIPT.txt: splits a story script kept as plain text into paragraphs and prints
// them, labelled with their speaker, as a JSON array. A speech still open at the end of the
// script is reported on standard error with exit code 2, after the paragraphs before it.

#include "engine/serial/Json.h"
#include "masterdata/scenario/WordLoadScene.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr const char* Usage = "usage: ostrel-script SCRIPT.txt\n";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "ostrel-script: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).starts_with("-")) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string path = argv[1];
    try {
        const ostrel::WordLoadScene::LoadResult result = ostrel::WordLoadScene::LoadDocxFile(path);
        if (result.Error) {
            // The missing-file message already names the file.
            return Fail(result.Error->find(path) != std::string::npos ? *result.Error : path + ": " + *result.Error);
        }
        nlohmann::ordered_json paragraphs = nlohmann::ordered_json::array();
        for (const ostrel::WordLoadScene::Paragraph& paragraph : result.Paragraphs) {
            nlohmann::ordered_json entry;
            entry["label"] = paragraph.Label ? nlohmann::ordered_json(*paragraph.Label) : nullptr;
            entry["text"] = paragraph.Text;
            paragraphs.push_back(std::move(entry));
        }
        std::puts(paragraphs.dump(2).c_str());
        if (result.OpenSpeechLine) {
            // What was read is printed; the speech left open is not among it.
            return Fail(path + ": speech opened at line " + std::to_string(*result.OpenSpeechLine)
                + " is not closed with 」 before the end of the script");
        }
        return 0;
    } catch (const std::exception& error) {
        return Fail(path + ": " + error.what());
    }
}

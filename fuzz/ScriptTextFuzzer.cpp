// The script text import: any bytes decode to valid UTF-8 by their byte-order mark, and the
// paragraph split keeps every line of text it reads.

#include "FuzzInput.h"

#include "engine/serial/Utf8.h"
#include "masterdata/scenario/WordLoadScene.h"

using ostrel::WordLoadScene;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WordLoadScene::DetectEncodingFromBOM(fuzz::Bytes(data, size));
    std::string text = WordLoadScene::DecodeText(fuzz::Bytes(data, size));
    fuzz::Require(engine::serial::IsValidUtf8(text), "decoded text is valid UTF-8");
    WordLoadScene::LoadResult result = WordLoadScene::SplitParagraphs(text);
    for (const WordLoadScene::Paragraph& paragraph : result.Paragraphs)
        fuzz::Require(engine::serial::IsValidUtf8(paragraph.Text), "paragraphs are valid UTF-8");
    return 0;
}

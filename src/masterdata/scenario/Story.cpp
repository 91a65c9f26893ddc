/*
 * Ties a story id to its scenario file and converts between that file's bytes and a Story.
 * RequireTextAsset and Load build the same address, so the asset asked for is the one read back;
 * the assets have to be loaded between the two calls. Load leaves the decoding to Decode, and
 * Encode produces the bytes.
 */
#include "masterdata/scenario/Story.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/TextAsset.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"

namespace ostrel {

std::string Story::ScenarioAddress(int32_t storyId)
{
    return "Master/Scenario/" + std::to_string(storyId);
}

void Story::RequireTextAsset(IAssetRequestHandler& handler, int32_t storyId)
{
    handler.RequireAsset<engine::TextAsset>(ScenarioAddress(storyId));
}

Story Story::Load(const IAssetMap& assets, int32_t storyId)
{
    const std::string address = ScenarioAddress(storyId);
    const std::shared_ptr<const engine::TextAsset> asset = assets.GetAsset<engine::TextAsset>(address);
    if (!asset) {
        throw engine::AssetLoadException(address, "scenario file " + address + " is not loaded");
    }
    return Decode(asset->Bytes());
}

Story Story::Decode(std::span<const uint8_t> bytes)
{
    // Nil is refused here, before the deserializer sees it; empty input passes this test and goes
    // on to the deserializer.
    if (!bytes.empty() && bytes[0] == 0xC0) {
        throw engine::serial::SerializationError("scenario file holds nil, not a story", 0);
    }
    engine::serial::Reader reader(bytes);
    Story story = engine::serial::Serializer::Deserialize<Story>(reader, engine::serial::Serializer::DefaultOptions());
    if (!reader.End()) {
        // One document per file: anything after it means the file is not what it claims.
        throw engine::serial::SerializationError(
            "scenario file has " + std::to_string(reader.Remaining()) + " bytes after the story", reader.Offset());
    }
    return story;
}

std::vector<uint8_t> Story::Encode() const
{
    return engine::serial::Serializer::Serialize(*this);
}

} // namespace ostrel

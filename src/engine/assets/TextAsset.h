/*
 * Owns a file's bytes in one vector and lends them out as raw bytes or as characters, without
 * copying on a read.
 */
#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Raw bytes of a file: master data, scenario files, any text.
class TextAsset final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Text;

    TextAsset() = default;
    explicit TextAsset(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) { }
    explicit TextAsset(std::string_view text) : _bytes(text.begin(), text.end()) { }

    AssetKind Kind() const override { return StaticKind; }
    std::span<const uint8_t> Bytes() const { return _bytes; }
    // The bytes are not checked as text, and nothing adds a closing zero: go by size().
    std::string_view Text() const { return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()}; }

private:
    std::vector<uint8_t> _bytes;
};

} // namespace engine

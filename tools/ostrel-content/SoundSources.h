#pragma once

#include "MasterSources.h"
#include "Sheet.h"
#include "Synth.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::content {

// A sound file the build writes: its address, what it is made from and how to render it.
struct PlannedSound {
    std::string address;
    std::string recipe;
    std::function<std::vector<float>()> render;
};

// The sheets under sound/ that describe every sound:
//   music.csv    path, tempo, beats, instrument, volume, notes -> "Bgm/<path>"; the rows of one
//                path are the voices of one clip, all lasting its beats
//   effects.csv  path, kind, pitch, seconds, volume            -> "Se/<path>"
// Whether a clip loops comes from the master rows: a music row's LoopAssetPath loops and its
// IntroAssetPath plays once; a sound effect loops when its row says IsLoop.
class SoundSources {
public:
    static SoundSources Load(const std::filesystem::path& directory);

    std::vector<PlannedSound> Plan(const MasterSources& master) const;

private:
    SoundSources() = default;
    MusicClip Clip(const std::string& path) const;
    EffectStyle Effect(size_t row) const;
    std::string MusicRecipe(const std::string& path) const;

    std::unique_ptr<Sheet> _music, _effects;
    // Each music path and its rows, in sheet order.
    std::map<std::string, std::vector<size_t>, std::less<>> _clips;
    std::map<std::string, size_t, std::less<>> _effectRows;
};

} // namespace ostrel::content

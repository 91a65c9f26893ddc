/*
 * Reads the music and effect sheets, checks them in full, and turns them into a list of sounds to
 * render. Load must come first: it fills the maps from path to rows and rejects bad cells, so that
 * Clip and Effect can later read the same cells again without new faults. Plan then settles from
 * the master rows whether a path loops, and pairs its address and recipe with a function that
 * renders on demand. No samples are made until that function is called.
 */
#include "SoundSources.h"

#include "engine/assets/AssetAddress.h"

#include <cmath>
#include <stdexcept>

namespace ostrel::content {
namespace {

// Sheet has no default constructor, so the members hold it by pointer until Load fills them. The
// sheet also keeps its address when the SoundSources that owns it is moved.
std::unique_ptr<Sheet> ReadSheet(const std::filesystem::path& path, std::initializer_list<std::string_view> columns)
{
    return std::make_unique<Sheet>(Sheet::Read(path, columns));
}

// The prefix takes part in the address check only. The bare path is returned, because the maps are
// keyed by it and the master rows name clips by it.
std::string Path(const Sheet& sheet, size_t row, std::string_view prefix)
{
    const std::string path = sheet.Required(row, "path");
    if (const auto problem = engine::AssetAddress::Problem(std::string(prefix) + path))
        throw sheet.Fault(row, "path", "\"" + path + "\" makes no asset address: " + *problem);
    return path;
}

// A 32-bit FNV-1a hash of the bytes. It depends on the text alone, so an effect keeps its noise
// when rows are reordered, and changes it when its path changes. The unsigned product wraps by
// definition.
uint32_t Seed(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

} // namespace

SoundSources SoundSources::Load(const std::filesystem::path& directory)
{
    SoundSources sound;
    sound._music = ReadSheet(directory / "music.csv", {"path", "tempo", "beats", "instrument", "volume", "notes"});
    sound._effects = ReadSheet(directory / "effects.csv", {"path", "kind", "pitch", "seconds", "volume"});
    const Sheet& music = *sound._music;
    for (size_t i = 0; i < music.RowCount(); ++i) {
        const std::string path = Path(music, i, "Bgm/");
        // Creates an empty list on the first row of a path. The reference stays good while later
        // paths are added, since a std::map does not move its elements.
        auto& rows = sound._clips[path];
        const float tempo = music.Number(i, "tempo", 30, 300);
        const float beats = music.Number(i, "beats", 1, 1024);
        // Later voices are held against the first row, which lets Clip take tempo and beats from
        // that row alone. The parsed numbers are compared, so "120" and "120.0" agree.
        if (!rows.empty()) {
            const size_t first = rows.front();
            if (tempo != music.Number(first, "tempo", 30, 300))
                throw music.Fault(
                    i, "tempo", "differs from row " + std::to_string(Sheet::RowNumber(first)) + " of the same clip");
            if (beats != music.Number(first, "beats", 1, 1024))
                throw music.Fault(
                    i, "beats", "differs from row " + std::to_string(Sheet::RowNumber(first)) + " of the same clip");
        }
        bool known = false;
        const std::string instrument = music.Required(i, "instrument");
        for (const char* name : Synth::Instruments)
            known = known || instrument == name;
        if (!known)
            throw music.Fault(i, "instrument", "\"" + instrument + "\" is no instrument of the synthesizer");
        // Called for its range check; the value is read again in Clip.
        music.Number(i, "volume", 0, 1);
        std::vector<Note> notes;
        try {
            notes = Synth::ParseNotes(music.Required(i, "notes"));
        } catch (const std::invalid_argument& fault) {
            throw music.Fault(i, "notes", fault.what());
        }
        // Voices must fill the clip exactly, rests included: "C4:1 r:1 E4:2" suits a clip of 4
        // beats, "C4:1 r:1" does not. The small tolerance absorbs rounding in sums of fractional
        // beats.
        const double length = Synth::Beats(notes);
        if (std::abs(length - beats) > 1e-6) {
            char text[96];
            std::snprintf(text, sizeof text, "the notes last %g beats, the clip %g", length, double(beats));
            throw music.Fault(i, "notes", text);
        }
        rows.push_back(i);
    }
    const Sheet& effects = *sound._effects;
    for (size_t i = 0; i < effects.RowCount(); ++i) {
        const std::string path = Path(effects, i, "Se/");
        if (!sound._effectRows.emplace(path, i).second)
            throw effects.Fault(i, "path", "\"" + path + "\" is made by an earlier row already");
        // The style is thrown away; building it here reports a bad cell at load time instead of at
        // render time.
        sound.Effect(i);
    }
    return sound;
}

// The path must be a key of _clips, or at() throws out_of_range. Voices come out in sheet order.
MusicClip SoundSources::Clip(const std::string& path) const
{
    const Sheet& music = *_music;
    const std::vector<size_t>& rows = _clips.at(path);
    MusicClip clip;
    clip.tempo = music.Number(rows.front(), "tempo", 30, 300);
    clip.beats = music.Number(rows.front(), "beats", 1, 1024);
    for (const size_t row : rows)
        clip.voices.push_back({music.Required(row, "instrument"), music.Number(row, "volume", 0, 1),
            Synth::ParseNotes(music.Required(row, "notes"))});
    return clip;
}

EffectStyle SoundSources::Effect(size_t row) const
{
    const Sheet& s = *_effects;
    EffectStyle style;
    style.kind = s.Required(row, "kind");
    bool known = false;
    for (const char* kind : Synth::EffectKinds)
        known = known || style.kind == kind;
    if (!known)
        throw s.Fault(row, "kind", "\"" + style.kind + "\" is no kind of sound effect the synthesizer makes");
    // ParsePitch writes style.hertz only when it succeeds.
    if (!Synth::ParsePitch(s.Required(row, "pitch"), style.hertz))
        throw s.Fault(row, "pitch", "\"" + s.Text(row, "pitch") + "\" is not a pitch such as A4 or C#5");
    style.seconds = s.Number(row, "seconds", 0.05f, 60);
    style.volume = s.Number(row, "volume", 0, 1);
    style.seed = Seed(s.Text(row, "path"));
    return style;
}

std::string SoundSources::MusicRecipe(const std::string& path) const
{
    std::string recipe;
    for (const size_t row : _clips.at(path)) {
        // The separator keeps neighbouring cells apart: without it "1" next to "20" would read the
        // same as "12" next to "0". Cells go in as text, so rewriting 120 as 120.0 changes the
        // recipe though not the sound.
        for (std::string_view column : {"tempo", "beats", "instrument", "volume", "notes"})
            recipe += _music->Text(row, column) + "\x1f";
        recipe += "\n";
    }
    return recipe;
}

std::vector<PlannedSound> SoundSources::Plan(const MasterSources& master) const
{
    // Which clips loop, by the rows that play them.
    std::map<std::string, bool, std::less<>> loops;
    const nlohmann::json& music = master.Rows("bgm");
    for (size_t i = 0; i < music.size(); ++i) {
        for (const auto& [field, loop] : {std::pair {"IntroAssetPath", false}, {"LoopAssetPath", true}}) {
            const std::string path = MasterSources::Text(music[i], field);
            // An intro is optional, a loop clip is not.
            if (path.empty() && !loop)
                continue;
            if (path.empty())
                throw master.Fault("bgm", i, field, "is empty: the music needs a clip to loop");
            if (!_clips.contains(path))
                throw master.Fault("bgm", i, field, "no row of sound/music.csv makes \"" + path + "\"");
            // emplace leaves an existing entry alone, so the first use of a path decides and a
            // later one must agree. One rendering cannot serve both ways, because a looped clip
            // wraps its tail to the start and a clip played once fades out.
            const auto [at, added] = loops.emplace(path, loop);
            if (!added && at->second != loop)
                throw master.Fault("bgm", i, field, "\"" + path + "\" is played once as an intro and looped elsewhere");
        }
    }
    const nlohmann::json& effects = master.Rows("se");
    std::map<std::string, bool, std::less<>> effectLoops;
    for (size_t i = 0; i < effects.size(); ++i) {
        const std::string path = MasterSources::Text(effects[i], "AssetPath");
        // An empty AssetPath is caught here too, since Load lets no row have an empty path.
        if (!_effectRows.contains(path))
            throw master.Fault("se", i, "AssetPath", "no row of sound/effects.csv makes \"" + path + "\"");
        const bool loop = MasterSources::Flag(effects[i], "IsLoop");
        const auto [at, added] = effectLoops.emplace(path, loop);
        if (!added && at->second != loop)
            throw master.Fault("se", i, "IsLoop", "another row plays \"" + path + "\" the other way");
    }

    std::vector<PlannedSound> planned;
    for (const auto& [path, rows] : _clips) {
        const auto loop = loops.find(path);
        // A clip that no master row plays is still planned, as one played once.
        const bool looping = loop != loops.end() && loop->second;
        // The function holds this and renders later, so the SoundSources must outlive the planned
        // sounds and stay where it is. The loop mode is part of the recipe because it changes the
        // samples.
        planned.push_back({"Bgm/" + path, MusicRecipe(path) + (looping ? "loop" : "once"),
            [this, path = path, looping] { return Synth::Render(Clip(path), looping); }});
    }
    for (const auto& [path, row] : _effectRows) {
        const auto loop = effectLoops.find(path);
        const bool looping = loop != effectLoops.end() && loop->second;
        // The path is left out although it seeds the noise; it is carried by the address instead.
        std::string recipe;
        for (std::string_view column : {"kind", "pitch", "seconds", "volume"})
            recipe += _effects->Text(row, column) + "\x1f";
        planned.push_back({"Se/" + path, recipe + (looping ? "loop" : "once"),
            [this, row = row, looping] { return Synth::RenderEffect(Effect(row), looping); }});
    }
    return planned;
}

} // namespace ostrel::content

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::content {

// A note or chord held for a number of beats; no pitches is a rest.
struct Note {
    std::vector<float> hertz;
    double beats = 1;
};

struct Voice {
    std::string instrument; // one of Synth::Instruments
    float volume = 1;
    std::vector<Note> notes;
};

// One music file: voices playing together over a fixed number of beats.
struct MusicClip {
    double tempo = 120; // beats per minute
    double beats = 0;
    std::vector<Voice> voices;
};

// One sound effect: a kind of sound at a pitch, lasting `seconds`.
struct EffectStyle {
    std::string kind; // one of Synth::EffectKinds
    float hertz = 440;
    double seconds = 1;
    float volume = 1;
    uint32_t seed = 0;
};

// Music and sound effects as mono samples from -1 to 1. A looping clip is rendered as one turn
// of an endless repetition: whatever sounds past its end (a note's release, a filter's memory)
// continues at its start, so the last sample flows into the first and the loop has no seam.
class Synth {
public:
    static constexpr int SampleRate = 32000;
    static constexpr const char* Instruments[] = {"lead", "soft_square", "pad", "bass", "bell", "pluck"};
    static constexpr const char* EffectKinds[] = {"chime", "bell", "sparkle", "knock", "door", "steps", "heartbeat",
        "whoosh", "splash", "paper", "waves", "rain"};

    // "A4" is 440 Hz; sharps "#" and flats "b" after the letter; octaves 0 to 8.
    static bool ParsePitch(std::string_view name, float& hertz);
    // Space-separated notes "PITCH:BEATS", chords joined by "+" ("C4+E4+G4:2"), "r" a rest;
    // beats default to 1. Throws std::invalid_argument naming the faulty note.
    static std::vector<Note> ParseNotes(std::string_view text);
    static double Beats(const std::vector<Note>& notes);

    static int64_t Frames(const MusicClip& clip);
    // A loop wraps every tail to its start; a clip played once ends with a short fade instead.
    static std::vector<float> Render(const MusicClip& clip, bool loop);
    static std::vector<float> RenderEffect(const EffectStyle& style, bool loop);
};

} // namespace ostrel::content

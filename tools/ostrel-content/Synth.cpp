/*
 * Synthesizes music and sound effects as mono float samples from sums of sines and seeded noise.
 * For music, ParseNotes turns text into notes, Render has Play sound them one at a time, and Mix
 * adds them into a double buffer of fixed length that Limit then squeezes into range. RenderEffect
 * fills a like buffer by a recipe for its kind and scales it to the wanted peak. The loop flag
 * runs through all of this: tails wrap round to the start for a loop, while a sound played once is
 * cut at its end and faded.
 */
#include "Synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace ostrel::content {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

struct Envelope {
    double attack, decay, sustain, release;

    // The level at time t of a note held for `gate` seconds; it reaches 0 at gate + release.
    double At(double t, double gate) const
    {
        // The release starts from the level reached at the gate, not from sustain, so a short note
        // does not jump. With an attack of 0.01, a gate of 0.005 releases from 0.5.
        const auto held = [&](double time) {
            if (time < attack)
                return time / attack;
            if (time < attack + decay)
                return 1.0 - (1.0 - sustain) * (time - attack) / decay;
            return sustain;
        };
        if (t < gate)
            return held(t);
        return std::max(0.0, held(gate) * (1.0 - (t - gate) / release));
    }
    double Length(double gate) const { return gate + release; }
};

enum class Instrument { Lead, SoftSquare, Pad, Bass, Bell, Pluck };

Instrument InstrumentNamed(const std::string& name)
{
    if (name == "soft_square")
        return Instrument::SoftSquare;
    if (name == "pad")
        return Instrument::Pad;
    if (name == "bass")
        return Instrument::Bass;
    if (name == "bell")
        return Instrument::Bell;
    if (name == "pluck")
        return Instrument::Pluck;
    // Any other name plays as Lead. SoundSources checks names against Synth::Instruments before
    // they get here.
    return Instrument::Lead;
}

// One note of an instrument, from its start to its silence.
std::vector<float> Play(const std::string& name, double hertz, double gate)
{
    const Instrument instrument = InstrumentNamed(name);
    Envelope envelope {0.01, 0.15, 0.6, 0.2};
    if (instrument == Instrument::Pad)
        envelope = {0.35, 0.3, 0.8, 0.8};
    else if (instrument == Instrument::Bass)
        envelope = {0.01, 0.2, 0.7, 0.12};
    // Bell and Pluck ring for a fixed time whatever the gate; the others last until their release
    // ends.
    const double length = instrument == Instrument::Bell ? 2.4
        : instrument == Instrument::Pluck                ? 1.2
                                                         : envelope.Length(gate);
    std::vector<float> samples(size_t(std::ceil(length * Synth::SampleRate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / Synth::SampleRate;
        const double x = TwoPi * hertz * t;
        double value = 0;
        switch (instrument) {
        case Instrument::Bell: {
            // Pairs of frequency ratio and loudness. The ratios 2.76 and 5.4 are not whole
            // numbers, which gives the metallic colour, and the higher partials die away faster.
            static constexpr double Partials[][2] = {{1.0, 1.0}, {2.0, 0.4}, {2.76, 0.3}, {5.4, 0.15}};
            for (int k = 0; k < 4; ++k)
                value += Partials[k][1] * std::sin(x * Partials[k][0]) * std::exp(-t * (1.6 + 1.2 * k));
            // The short rise avoids a click at the start, and the last 0.3 seconds fall to zero
            // because the exponential alone never gets there.
            value *= std::min(1.0, t / 0.003) * std::min(1.0, (length - t) / 0.3) * 0.6;
            break;
        }
        case Instrument::Pluck:
            value = (std::sin(x) + 0.5 * std::sin(2 * x) + 0.25 * std::sin(3 * x)) * std::exp(-t * 4.0);
            value *= std::min(1.0, t / 0.002) * std::min(1.0, (length - t) / 0.2) * 0.55;
            break;
        case Instrument::Pad:
            // Two copies detuned by 0.3 percent beat slowly against the first. The divisor 3.3 is
            // the sum of the four amplitudes, so the peak stays within 1.
            value = (std::sin(x) + std::sin(x * 1.003) + std::sin(x * 0.997) + 0.3 * std::sin(2 * x)) / 3.3
                * envelope.At(t, gate);
            break;
        case Instrument::Bass:
            value = (std::sin(x) + 0.3 * std::sin(2 * x) + 0.15 * std::sin(3 * x)) / 1.45 * envelope.At(t, gate);
            break;
        case Instrument::SoftSquare:
            value = (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5 + std::sin(7 * x) / 7) / 1.2
                * envelope.At(t, gate);
            break;
        case Instrument::Lead:
            value = (std::sin(x) + 0.25 * std::sin(2 * x)) / 1.25 * envelope.At(t, gate);
            break;
        }
        samples[i] = float(value);
    }
    return samples;
}

// Adds the sound starting at `start`: a loop takes what passes its end back at its start, a
// clip played once drops it.
void Mix(std::vector<double>& buffer, const std::vector<float>& sound, int64_t start, float volume, bool loop)
{
    const int64_t size = int64_t(buffer.size());
    for (size_t i = 0; i < sound.size(); ++i) {
        // In a looped buffer of 100 samples, a sound of 10 starting at 95 fills 95 to 99 and then
        // 0 to 4. The buffer must not be empty, as the remainder divides by its size, and start
        // must not be negative.
        int64_t at = start + int64_t(i);
        if (loop)
            at %= size;
        else if (at >= size)
            break;
        buffer[size_t(at)] += double(sound[i]) * volume;
    }
}

// Keeps sums of several voices within -1 .. 1 without a hard edge; a smooth function of a
// seamless signal stays seamless.
std::vector<float> Limit(const std::vector<double>& buffer, double gain)
{
    std::vector<float> samples(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i)
        samples[i] = float(std::tanh(buffer[i] * gain));
    return samples;
}

void FadeOutEnd(std::vector<float>& samples, double seconds)
{
    const size_t length = std::min(samples.size(), size_t(seconds * Synth::SampleRate));
    // Counts backwards from the end: the last sample is multiplied by 0, and the factor nears 1 at
    // the start of the fade. Sounds shorter than the fade are faded over their whole length.
    for (size_t i = 0; i < length; ++i)
        samples[samples.size() - 1 - i] *= float(double(i) / double(length));
}

class Noise {
public:
    // A xorshift state of zero would stay zero for good, so the lowest bit is forced on.
    explicit Noise(uint32_t seed) : _state(seed | 1u) { }
    double Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The top 24 bits divided by 2^23 give 0 up to just under 2, hence a result from -1 up to
        // just under 1.
        return double(_state >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t _state;
};

// A one-pole low-pass over the whole buffer. Over a loop it runs twice and keeps the second
// turn, so its memory at the start is the one the end leaves.
void LowPass(std::vector<double>& buffer, double coefficient, bool loop)
{
    double state = 0;
    for (int turn = loop ? 2 : 1; turn > 0; --turn) {
        for (double& sample : buffer) {
            // A coefficient of 1 would pass the signal unchanged; smaller ones smooth more. The
            // first turn of a loop only warms up the state: writing there would filter the samples
            // twice.
            state += coefficient * (sample - state);
            if (turn == 1)
                sample = state;
        }
    }
}

std::vector<float> Thump(double hertz, double decay, double seconds)
{
    std::vector<float> sound(size_t(seconds * Synth::SampleRate));
    for (size_t i = 0; i < sound.size(); ++i) {
        // A decaying sine, with a 2 ms rise and a 10 ms fall at the end so that neither edge
        // clicks.
        const double t = double(i) / Synth::SampleRate;
        sound[i] = float(std::sin(TwoPi * hertz * t) * std::exp(-t * decay) * std::min(1.0, t / 0.002)
            * std::min(1.0, (seconds - t) / 0.01));
    }
    return sound;
}

// Draws one value per sample from the shared generator, so successive bursts differ, and changing
// a length shifts the noise that follows.
std::vector<double> NoiseBurst(Noise& noise, size_t length, double decay, double smoothing)
{
    std::vector<double> sound(length);
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / Synth::SampleRate;
        sound[i] = noise.Next() * std::exp(-t * decay) * std::min(1.0, t / 0.003);
    }
    LowPass(sound, smoothing, false);
    return sound;
}

void Add(std::vector<double>& buffer, const std::vector<double>& sound, double startSeconds, double volume, bool loop)
{
    // Mix takes floats, so the sound is narrowed first.
    std::vector<float> narrow(sound.begin(), sound.end());
    Mix(buffer, narrow, int64_t(startSeconds * Synth::SampleRate), float(volume), loop);
}

} // namespace

bool Synth::ParsePitch(std::string_view name, float& hertz)
{
    // Semitones above C, indexed from A. Octaves turn over at C, which is why A and B have the
    // highest steps.
    static constexpr int Steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return false;
    int semitone = Steps[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        // The step may leave 0 to 11, which the sum below absorbs: Cb4 gives 59, the same as B3.
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = -1;
    const auto [end, error] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
    if (error != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 8)
        return false;
    // A4 gives 12 * 5 + 9 = 69 and so 440 Hz; C#5 gives 12 * 6 + 1 = 73 and about 554.4 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    hertz = float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    return true;
}

// Splits on spaces: "C4+E4:2 r" is a chord of two beats and then a rest. A note without a colon
// keeps the default beats of Note. Text of spaces alone gives no notes.
std::vector<Note> Synth::ParseNotes(std::string_view text)
{
    std::vector<Note> notes;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view token = text.substr(at, end - at);
        at = end;
        Note note;
        const size_t colon = token.find(':');
        const std::string_view pitches = token.substr(0, colon);
        if (colon != std::string_view::npos) {
            const std::string_view beats = token.substr(colon + 1);
            const auto [last, error] = std::from_chars(beats.data(), beats.data() + beats.size(), note.beats);
            // Written as !(beats > 0) so that a NaN is refused as well.
            if (error != std::errc() || last != beats.data() + beats.size() || !(note.beats > 0) || note.beats > 1024)
                throw std::invalid_argument(
                    "\"" + std::string(token) + "\": the beats after ':' are not a positive number");
        }
        if (pitches != "r") {
            size_t from = 0;
            // The <= lets an empty last part through to ParsePitch, which refuses it. Thus "C4+"
            // and ":2" are faults instead of being read as shorter chords.
            while (from <= pitches.size()) {
                const size_t plus = std::min(pitches.find('+', from), pitches.size());
                float hertz = 0;
                if (!ParsePitch(pitches.substr(from, plus - from), hertz))
                    throw std::invalid_argument("\"" + std::string(token)
                        + "\": not a pitch (a letter A to G, then # or b if wanted, then an octave 0 to 8), a chord "
                          "of pitches joined by + or r for a rest");
                note.hertz.push_back(hertz);
                from = plus + 1;
            }
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

double Synth::Beats(const std::vector<Note>& notes)
{
    double beats = 0;
    for (const Note& note : notes)
        beats += note.beats;
    return beats;
}

int64_t Synth::Frames(const MusicClip& clip)
{
    // 8 beats at a tempo of 120 last 4 seconds. The tempo must not be zero.
    return std::llround(clip.beats * 60.0 / clip.tempo * SampleRate);
}

std::vector<float> Synth::Render(const MusicClip& clip, bool loop)
{
    const double secondsPerBeat = 60.0 / clip.tempo;
    // At least one sample, since Mix divides by the size when looping.
    std::vector<double> buffer(size_t(std::max<int64_t>(1, Frames(clip))), 0.0);
    for (const Voice& voice : clip.voices) {
        double beat = 0;
        for (const Note& note : voice.notes) {
            // Starts are worked out from the beat count since the beginning, so rounding to whole
            // samples does not add up along the voice.
            const int64_t start = std::llround(beat * secondsPerBeat * SampleRate);
            for (const float hertz : note.hertz)
                Mix(buffer, Play(voice.instrument, hertz, note.beats * secondsPerBeat * 0.92), start, voice.volume,
                    loop);
            beat += note.beats;
        }
    }
    std::vector<float> samples = Limit(buffer, 0.8);
    if (!loop)
        FadeOutEnd(samples, 0.02);
    return samples;
}

std::vector<float> Synth::RenderEffect(const EffectStyle& style, bool loop)
{
    const double seconds = style.seconds;
    std::vector<double> buffer(size_t(std::max(1.0, std::round(seconds * SampleRate))), 0.0);
    Noise noise(style.seed);
    const double f = style.hertz;
    const std::string& kind = style.kind;
    // Tones are held for 0.1 s. Volumes in the recipes below matter only relative to one another,
    // because the peak is rescaled at the end.
    const auto tone = [&](const std::string& instrument, double hertz, double at, double volume) {
        Mix(buffer, Play(instrument, hertz, 0.1), int64_t(at * SampleRate), float(volume), loop);
    };
    if (kind == "chime") {
        tone("bell", f, 0, 1);
        tone("bell", f * 1.5, 0.12, 0.6);
    } else if (kind == "bell") {
        tone("bell", f, 0, 1);
        tone("bell", f * 0.5, 0, 0.5);
    } else if (kind == "sparkle") {
        const double steps[] = {1.0, 1.25, 1.5, 2.0, 2.5};
        for (int i = 0; i < 5; ++i)
            tone("pluck", f * steps[i], 0.07 * i, 0.7);
    } else if (kind == "knock" || kind == "steps" || kind == "heartbeat") {
        const int count = kind == "steps" ? 4 : 2;
        const double gap = kind == "steps" ? 0.3 : kind == "heartbeat" ? 0.28 : 0.17;
        for (int i = 0; i < count; ++i) {
            // Hits come at fixed times: the four steps start at 0, 0.3, 0.6 and 0.9 s. In a
            // shorter effect played once, Mix drops those past the end.
            Mix(buffer, Thump(f, kind == "heartbeat" ? 14 : 28, 0.3), int64_t(gap * i * SampleRate), 1.0f, loop);
            Add(buffer, NoiseBurst(noise, size_t(0.08 * SampleRate), 60, kind == "steps" ? 0.15 : 0.08), gap * i, 0.5,
                loop);
        }
    } else if (kind == "door") {
        std::vector<float> creak(size_t(0.6 * SampleRate));
        double phase = 0;
        for (size_t i = 0; i < creak.size(); ++i) {
            const double t = double(i) / SampleRate;
            // The pitch slides from f down to 0.7 f, so the phase is summed sample by sample;
            // multiplying the current pitch by t would bend the slide too far.
            phase += TwoPi * (f - f * 0.3 * t / 0.6) / SampleRate;
            const double saw = std::fmod(phase / TwoPi, 1.0) * 2.0 - 1.0;
            creak[i] = float(saw * 0.3 * (0.6 + 0.4 * std::sin(TwoPi * 18 * t)) * std::sin(std::numbers::pi * t / 0.6));
        }
        Mix(buffer, creak, 0, 1.0f, loop);
        // The thud follows the creak, which ends at 0.6 s.
        Mix(buffer, Thump(f * 0.5, 20, 0.4), int64_t(0.62 * SampleRate), 1.0f, loop);
    } else if (kind == "whoosh" || kind == "splash" || kind == "paper") {
        std::vector<double> sound(buffer.size());
        for (size_t i = 0; i < sound.size(); ++i) {
            const double t = double(i) / SampleRate;
            // Whoosh swells and fades once over the whole sound. Splash rises in 5 ms and decays.
            // Paper has the same arch as whoosh, chopped into 0.12 s strokes that are loud for
            // 0.05 s and at a fifth of that in between.
            const double shape = kind == "whoosh" ? std::sin(std::numbers::pi * t / seconds)
                : kind == "splash"                ? std::exp(-t * 6) * std::min(1.0, t / 0.005)
                                   : (std::fmod(t, 0.12) < 0.05 ? 1.0 : 0.2) * std::sin(std::numbers::pi * t / seconds);
            sound[i] = noise.Next() * shape;
        }
        LowPass(sound, kind == "paper" ? 0.6 : kind == "splash" ? 0.25 : 0.06, false);
        Add(buffer, sound, 0, 1.0, loop);
    } else if (kind == "waves") {
        for (double& sample : buffer)
            sample = noise.Next();
        LowPass(buffer, 0.03, loop);
        // Swells of a whole number per turn, so the loop repeats them exactly.
        const double swells = std::max(1.0, std::round(seconds / 4.0));
        // The level moves between 0.1 and 1. An effect of 10 seconds has 3 swells, 2.5 rounded up.
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] *= 0.55 + 0.45 * std::sin(TwoPi * swells * double(i) / double(buffer.size()));
    } else if (kind == "rain") {
        for (double& sample : buffer)
            sample = noise.Next() * 0.35;
        // Only the noise bed is filtered; the drops are added afterwards and keep their bright
        // start.
        LowPass(buffer, 0.5, loop);
        const int drops = int(seconds * 12);
        // Drops are pitched between f and 2 f and spread over the whole duration.
        for (int i = 0; i < drops; ++i)
            tone("pluck", f * (1.0 + 0.5 * (noise.Next() + 1.0)), (noise.Next() + 1.0) * 0.5 * seconds, 0.12);
    }
    // Scales the loudest sample to style.volume, before any closing fade. A silent buffer has a
    // peak of 0 and is written as zeros, which avoids a division by zero.
    double peak = 0;
    for (const double sample : buffer)
        peak = std::max(peak, std::abs(sample));
    std::vector<float> samples(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i)
        samples[i] = float(peak > 0 ? buffer[i] / peak * style.volume : 0.0);
    if (!loop)
        FadeOutEnd(samples, 0.01);
    return samples;
}

} // namespace ostrel::content

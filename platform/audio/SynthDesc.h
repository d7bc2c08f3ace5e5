#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace platform::audio
{

// A small description of a sound made of notes, so the game ships its sounds as data instead of
// recordings. Sequences are expanded into notes when the description is read. The format is
// described in data/assets/audio/README.md.
struct SynthDesc
{
    struct Envelope
    {
        double m_attack = 0.005;
        double m_decay = 0.0;
        double m_sustain = 1.0;
        double m_release = 0.02;
        double m_curve = 1.0; // 1: linear decay and release; higher falls faster at first
    };
    struct Filter
    {
        enum class Type
        {
            NONE,
            LOWPASS,
            HIGHPASS,
            BANDPASS
        };
        Type m_type = Type::NONE;
        double m_cutoff = 1000.0;
        double m_cutoffEnd = 1000.0; // swept over the note's sweep time
        double m_q = 0.707;
    };
    struct Note
    {
        enum class Wave
        {
            SINE,
            SQUARE,
            TRIANGLE,
            SAW,
            NOISE
        };
        Wave m_wave = Wave::SINE;
        double m_start = 0.0;
        double m_length = 0.1; // held before the release
        double m_frequency = 440.0;
        double m_frequencyEnd = 440.0;
        bool m_exponentialSweep = true;
        double m_sweepTime = 0.1;
        double m_volume = 1.0;
        double m_duty = 0.5;          // square waves
        double m_vibratoRate = 0.0;   // Hz
        double m_vibratoDepth = 0.0;  // semitones
        bool m_sampleAndHold = false; // noise: a new value per period of the frequency
        Envelope m_envelope;
        Filter m_filter;

        double End() const { return m_start + m_length + m_envelope.m_release; }
    };

    int m_sampleRate = 44100;
    double m_length = 0.0; // 0: until the last note has faded
    double m_gain = 1.0;
    double m_peak = 0.0; // > 0: the result is scaled so that its peak is this
    bool m_loop = false; // tails past the length wrap to the start, for seamless loops
    uint32_t m_seed = 1;
    std::vector<Note> m_notes;

    // Reads a description; throws std::invalid_argument naming the faulty key.
    static SynthDesc Parse(const nlohmann::json& j);
    // Mono samples in [-1, 1] at m_sampleRate.
    std::vector<float> Render() const;
    double Duration() const;
};

// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; 0 when it is not one.
double NoteFrequency(std::string_view name);

} // namespace platform::audio

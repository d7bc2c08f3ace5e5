/*
 * Checks the path from a JSON description to samples: Parse turns notes and sequences into one
 * list of timed notes and rejects faults, and Render mixes that list into floats. Most tests feed
 * short JSON texts through the helpers and judge the result by peak, loudness and zero crossings
 * instead of comparing samples. The last test loads the engine's own sound assets through the data
 * loader and holds them to length, level and smooth ends.
 */
#include "platform/audio/SynthDesc.h"
#include "PlatformTestEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/DataLoader.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::audio::AudioClip;
using platform::audio::NoteFrequency;
using platform::audio::SynthDesc;

namespace
{
// Peak shows clipping; the root mean square shows that something is heard, which a single stray
// sample would not raise much.
struct Level
{
    double m_peak = 0.0;
    double m_rms = 0.0;
};

// The rms field holds the sum of squares until the last step turns it into a root mean square. No
// samples give 0 instead of a division of 0 by 0.
Level Measure(const std::vector<float>& samples)
{
    Level l;
    for (float s : samples)
    {
        l.m_peak = std::max(l.m_peak, static_cast<double>(std::abs(s)));
        l.m_rms += static_cast<double>(s) * s;
    }
    l.m_rms = samples.empty() ? 0.0 : std::sqrt(l.m_rms / samples.size());
    return l;
}

// Rising zero crossings per second: the frequency of a plain tone.
double CrossingRate(const std::vector<float>& s, int rate)
{
    // Strictly below zero before and at or above it after, so a sample of exactly 0 is counted
    // once.
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        crossings += s[i - 1] < 0.0f && s[i] >= 0.0f;
    // Crossings divided by the duration: 440 crossings in 44100 samples at 44100 Hz give 440. The
    // samples must not be empty.
    return crossings * static_cast<double>(rate) / s.size();
}

// Faulty JSON or a faulty description throws out of here and fails the calling test.
std::vector<float> Render(const char* json)
{
    return SynthDesc::Parse(nlohmann::json::parse(json)).Render();
}
} // namespace

TEST(SynthDesc, NoteNamesGiveEqualTemperedFrequencies)
{
    // A sharp or flat moves the note by one semitone, a factor of 2^(1/12): Bb3 is A3, 220 Hz,
    // raised once to 233.08. Octaves may be negative, as in C-1.
    const std::pair<const char*, double> cases[] = {{"A4", 440.0},     {"A5", 880.0},     {"C4", 261.6256},
                                                    {"C#4", 277.1826}, {"Bb3", 233.0819}, {"C-1", 8.1758}};
    for (const auto& [name, hz] : cases)
        EXPECT_NEAR(NoteFrequency(name), hz, 1e-3) << name;
    // A name that can't be read gives exactly 0, not an exception: unknown or lower-case letters,
    // no octave, trailing characters, or an octave of two digits.
    for (const char* bad : {"H4", "A", "A#", "a4", "A4x", "A10"})
        EXPECT_EQ(NoteFrequency(bad), 0.0) << bad;
}

TEST(SynthDesc, EveryWaveformSoundsAtItsFrequencyWithoutClipping)
{
    for (const char* wave : {"sine", "square", "triangle", "saw"})
    {
        // The release of 1 ms keeps the fading tail from diluting the crossing rate and the
        // loudness.
        const std::string json = std::string(R"({"notes": [{"length": 1.0, "frequency": "A4", "wave": ")") +
                                 wave + R"(", "volume": 0.9, "envelope": {"release": 0.001}}]})";
        const std::vector<float> s = Render(json.c_str());
        EXPECT_NEAR(CrossingRate(s, 44100), 440.0, 3.0) << wave;
        const Level l = Measure(s);
        EXPECT_LE(l.m_peak, 1.0) << wave;
        // At volume 0.9 a steady triangle or saw has an rms of 0.9 / sqrt(3), about 0.52, a sine
        // 0.64 and a square 0.9, so 0.4 leaves room for the envelope.
        EXPECT_GT(l.m_rms, 0.4) << wave;
    }
    // Noise needs no frequency, unlike the tones.
    const Level noise = Measure(Render(R"({"notes": [{"length": 0.5, "wave": "noise", "volume": 0.5}]})"));
    EXPECT_GT(noise.m_rms, 0.2);
    EXPECT_LE(noise.m_peak, 0.5 + 1e-6);
}

TEST(SynthDesc, TheLengthIsTheLastNotesEndOrTheOneGiven)
{
    struct Case
    {
        const char* m_json;
        double m_seconds;
    };
    // A note ends after its length plus its release: 0.3 + 0.2 = 0.5. Where no release is given it
    // adds 0.02 s, so 0.4 + 0.1 becomes 0.52 and 0.48 becomes 0.5. A length for the whole sound
    // overrides this: the looping case stays at 1.0 although its note would end at 1.4.
    const Case cases[] = {
        {R"({"notes": [{"length": 0.3, "frequency": 300, "envelope": {"release": 0.2}}]})", 0.5},
        {R"({"notes": [{"length": 0.1, "frequency": 300}, {"at": 0.4, "length": 0.1, "frequency": 600}]})",
         0.52},
        // Four steps of 0.1 s, the third held for two, twice over, then the release of the last.
        {R"({"sequences": [{"step": 0.1, "repeat": 2, "pattern": "C4 - E4:2", "envelope": {"release": 0.05}}]})",
         0.85},
        {R"({"length": 1.0, "loop": true, "notes": [{"length": 0.9, "frequency": 300, "envelope": {"release": 0.5}}]})",
         1.0},
        {R"({"sampleRate": 22050, "notes": [{"length": 0.48, "frequency": 300}]})", 0.5},
    };
    for (const Case& c : cases)
    {
        const SynthDesc d = SynthDesc::Parse(nlohmann::json::parse(c.m_json));
        const std::vector<float> s = d.Render();
        // Rounded, not truncated, as a product just under a whole number would lose a sample.
        EXPECT_EQ(s.size(), static_cast<size_t>(std::llround(c.m_seconds * d.m_sampleRate))) << c.m_json;
        EXPECT_GT(Measure(s).m_rms, 0.05) << c.m_json;
    }
}

TEST(SynthDesc, SequencesLayerChordsAndLoopTailsWrapToTheStart)
{
    SynthDesc chord = SynthDesc::Parse(
        nlohmann::json::parse(R"({"sequences": [{"step": 0.2, "pattern": "C4+E4+G4 - x", "frequency": 100,
                                                  "transpose": 12}]})"));
    // The chord gives three notes and the rest none, so the x is the fourth. It starts after two
    // steps of 0.2 s and plays the sequence's own frequency; transposing by 12 semitones doubles
    // that to 200, as it does the named notes.
    ASSERT_EQ(chord.m_notes.size(), 4u);
    EXPECT_NEAR(chord.m_notes[0].m_frequency, 2 * NoteFrequency("C4"), 1e-9);
    EXPECT_NEAR(chord.m_notes[2].m_frequency, 2 * NoteFrequency("G4"), 1e-9);
    EXPECT_NEAR(chord.m_notes[3].m_start, 0.4, 1e-12);
    EXPECT_NEAR(chord.m_notes[3].m_frequency, 200.0, 1e-9);

    // The release of a note at the very end sounds at the start of a looping sound.
    const auto looped = Render(R"({"length": 1.0, "loop": true,
        "notes": [{"at": 0.9, "length": 0.1, "frequency": 300, "envelope": {"release": 0.2}}]})");
    // The first 0.1 s. The note starts at 0.9 s, so sound here can come only from its release,
    // which runs to 1.2 s and wraps round.
    const std::vector<float> head(looped.begin(), looped.begin() + 4410);
    EXPECT_GT(Measure(head).m_rms, 0.01);
}

TEST(SynthDesc, ASweepAndAPeakGoWhereTheyAreTold)
{
    const auto sweep = Render(R"({"peak": 0.5, "notes": [{"length": 1.0, "frequency": 200, "to": 800,
        "sweep": "linear", "envelope": {"release": 0.001}}]})");
    // A linear sweep from 200 to 800 Hz rises 60 Hz in each tenth of a second, so the first tenth
    // averages 230 Hz and the last about 770.
    const std::vector<float> first(sweep.begin(), sweep.begin() + 4410);
    const std::vector<float> last(sweep.end() - 4410, sweep.end());
    EXPECT_NEAR(CrossingRate(first, 44100), 230.0, 15.0);
    EXPECT_NEAR(CrossingRate(last, 44100), 770.0, 15.0);
    EXPECT_NEAR(Measure(sweep).m_peak, 0.5, 1e-6);
}

TEST(SynthDesc, AFaultyDescriptionNamesWhereItIsWrong)
{
    // Each message must hold the path to the fault or the rule it breaks; the rest of the wording
    // is free.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"notes": [{"length": 0.1, "frequency": 300, "wav": "sine"}]})", "notes[0].wav: unknown key"},
        {R"({"notes": [{"length": 0.1}]})", "notes[0]: a tone needs its \"frequency\""},
        {R"({"notes": [{"frequency": "A4"}]})", "notes[0]: a note needs its \"length\""},
        {R"({"notes": [{"length": 0.1, "frequency": "Z9"}]})", "notes[0].frequency"},
        {R"({"notes": [{"length": 0.1, "frequency": 300, "wave": "organ"}]})",
         "notes[0].wave: expected one of"},
        {R"({"notes": [{"length": 0.1, "frequency": 300, "envelope": {"sustain": 2}}]})",
         "notes[0].envelope.sustain"},
        {R"({"sequences": [{"step": 0.1, "pattern": "C4 Q4"}]})", "sequences[0].pattern \"Q4\""},
        {R"({"sequences": [{"step": 0.1, "pattern": "C4:0"}]})", "whole number of steps"},
        {R"({"loop": true, "notes": [{"length": 0.1, "frequency": 300}]})", "loop: a looping sound needs"},
        {R"({"gain": 1})", "needs \"notes\" or \"sequences\""},
    };
    for (const auto& [json, expected] : cases)
    {
        try
        {
            SynthDesc::Parse(nlohmann::json::parse(json));
            // Reached only if Parse did not throw. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << "accepted " << json;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST(SynthDesc, TheShippedSoundsLoadAndAreAudibleWithoutClipping)
{
    PlatformTestEngine engine;
    struct Case
    {
        const char* m_path;
        double m_minSeconds;
        double m_maxSeconds;
    };
    // Equal bounds pin the length, as a music loop has to be exact; the other sounds have some
    // room.
    const Case cases[] = {
        {"audio/pickup_blip", 0.08, 0.4},
        {"audio/cash_register", 0.5, 2.0},
        {"audio/button_click", 0.01, 0.1},
        {"audio/whoosh", 0.3, 1.0},
        {"audio/music_loop", 8.0, 8.0},
        {"audio/button_negative", 0.1, 0.5},
        {"audio/talk_blip", 0.02, 0.15},
        {"audio/new_record", 0.5, 2.0},
        {"audio/fall_1", 0.2, 0.5},
        {"audio/fall_2", 0.2, 0.5},
        {"audio/fall_3", 0.2, 0.5},
        {"audio/fall_4", 0.2, 0.5},
        {"audio/go", 0.5, 1.2},
        {"audio/countdown_tick", 0.05, 0.2},
        {"audio/countdown_final", 0.08, 0.3},
        {"audio/times_up", 0.5, 1.0},
        {"audio/good_job", 0.4, 1.2},
        {"audio/tally_step", 0.08, 0.25},
        {"audio/shop_complete", 1.2, 2.5},
        {"audio/trip_failed", 0.8, 1.8},
        {"audio/music_play", 32.0, 32.0},
    };
    for (const Case& c : cases)
    {
        auto clip = engine->Data().LoadAsset<AudioClip>(c.m_path);
        ASSERT_TRUE(clip) << c.m_path;
        EXPECT_GE(clip->Length(), c.m_minSeconds - 1e-9) << c.m_path;
        EXPECT_LE(clip->Length(), c.m_maxSeconds + 1e-9) << c.m_path;
        const Level l = Measure(clip->Data());
        EXPECT_GT(l.m_rms, 0.05) << c.m_path;
        EXPECT_LT(l.m_peak, 0.95) << c.m_path << " leaves headroom";
        // Short sounds fade in and out instead of clicking.
        if (c.m_maxSeconds < 8.0)
        {
            EXPECT_LT(std::abs(clip->Data().front()), 0.01f) << c.m_path;
            EXPECT_LT(std::abs(clip->Data().back()), 0.01f) << c.m_path;
        }
    }
    // The music loops join their ends to their starts without a jump.
    for (const char* loop : {"audio/music_loop", "audio/music_play"})
    {
        auto music = engine->Data().LoadAsset<AudioClip>(loop);
        // When the loop repeats, the last sample is followed by the first, and a large step
        // between them would be heard as a click.
        EXPECT_LT(std::abs(music->Data().back() - music->Data().front()), 0.05f) << loop;
    }
}

/*
 * Turns a JSON description of a sound into a list of notes and renders that list to mono samples.
 * Parse checks keys and ranges, then ReadNote appends one note per entry while ReadSequence
 * expands a text pattern into several; both use ReadVoice for the timbre and ReadSweep for the end
 * of the pitch slide. Errors go through Fail, which throws with the path of the faulty key. Render
 * sizes a buffer from Duration, lets RenderNote add each note into it, then scales and clamps the
 * sum. The rendering helpers rely on limits set while parsing, such as an attack and release above
 * zero.
 */
#include "platform/audio/SynthDesc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace platform::audio
{

namespace
{
// The whole of text as a number, whatever the locale.
bool ParseNumber(const std::string& text, double& value)
{
#if defined(__cpp_lib_to_chars)
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // has to be compared too: "440Hz" would otherwise pass as 440.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
#else
    // A standard library without floating-point from_chars (the browser build's).
    std::istringstream in(text);
    // The classic locale keeps '.' as the decimal point, and noskipws refuses leading blanks, as
    // from_chars does.
    in.imbue(std::locale::classic());
    in >> std::noskipws >> value;
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
#endif
}

constexpr double PI = 3.14159265358979323846;
constexpr double MIN_RAMP = 0.001; // shortest attack and release: a sharper edge clicks
constexpr double MAX_DURATION = 600.0;

using Note = SynthDesc::Note;
using Filter = SynthDesc::Filter;
using json = nlohmann::json;

// Being noreturn lets callers such as Choice end in a call to it without a return value. An empty
// path, used for faults of the whole description, leaves out the "path: " prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& problem)
{
    throw std::invalid_argument(where.empty() ? problem : where + ": " + problem);
}

// Builds paths such as "notes[2].envelope.attack"; top-level keys have an empty parent and so get
// no leading dot.
std::string At(const std::string& where, const std::string& key)
{
    return where.empty() ? key : where + "." + key;
}

// Has to run before the other readers touch j: contains() is false on anything but an object, so a
// wrong type would otherwise read as all defaults. Rejecting unknown keys turns a misspelt key
// into an error instead of a silently used default. A new key must therefore be added to the
// caller's list as well as read.
void CheckObject(const json& j, const std::string& where, std::initializer_list<const char*> keys)
{
    if (!j.is_object())
        Fail(where, "expected an object");
    // The init-capture gives the key a name of its own because a C++17 lambda cannot capture a
    // structured binding directly.
    for (auto& [key, value] : j.items())
        if (std::find_if(keys.begin(), keys.end(), [&name = key](const char* k) { return name == k; }) ==
            keys.end())
            Fail(At(where, key), "unknown key");
}

// Only a value present in the JSON is checked against min and max; the fallback is returned as it
// is, so callers must pass one that is valid.
double Number(const json& j, const char* key, double fallback, const std::string& where, double min,
              double max)
{
    if (!j.contains(key))
        return fallback;
    // operator[] on a const json needs an existing key, which is why contains() comes first.
    const json& v = j[key];
    if (!v.is_number())
        Fail(At(where, key), "expected a number");
    double d = v.get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is rejected
    // too.
    if (!(d >= min && d <= max))
    {
        std::ostringstream range;
        range << "expected a number from " << min << " to " << max;
        Fail(At(where, key), range.str());
    }
    return d;
}

// Hz, or a note name such as "A4".
double Frequency(const json& v, const std::string& where)
{
    // Zero stands for "no frequency": a wrong JSON type leaves it and NoteFrequency returns it for
    // a bad name, so the one range check below catches these as well as numbers out of range.
    double f = 0.0;
    if (v.is_number())
        f = v.get<double>();
    else if (v.is_string())
        f = NoteFrequency(v.get<std::string>());
    if (!(f >= 1.0 && f <= 20000.0))
        Fail(where, "expected a frequency in Hz from 1 to 20000 or a note name such as \"A4\"");
    return f;
}

// Maps a JSON string to a value through a table of names, matching case exactly. A value that is
// not a string and a string not in the table end in the same error, whose text is built from the
// table and so follows any name added there.
template <class E>
E Choice(const json& j, const char* key, E fallback, const std::string& where,
         std::initializer_list<std::pair<const char*, E>> names)
{
    if (!j.contains(key))
        return fallback;
    if (j[key].is_string())
        for (const auto& [name, value] : names)
            if (j[key].get<std::string>() == name)
                return value;
    std::string list;
    for (const auto& [name, value] : names)
        list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    Fail(At(where, key), "expected one of " + list);
}

// What a single note and a sequence have in common; the frequency and length are set by the caller.
void ReadVoice(const json& j, const std::string& where, Note& n)
{
    // Fills in everything except start, length and the note's own frequencies. ReadSequence calls
    // this once and copies the result for each step, so nothing here may depend on a single step.
    n.m_wave = Choice<Note::Wave>(j, "wave", Note::Wave::SINE, where,
                                  {{"sine", Note::Wave::SINE},
                                   {"square", Note::Wave::SQUARE},
                                   {"triangle", Note::Wave::TRIANGLE},
                                   {"saw", Note::Wave::SAW},
                                   {"noise", Note::Wave::NOISE}});
    n.m_volume = Number(j, "volume", 1.0, where, 0.0, 4.0);
    n.m_duty = Number(j, "duty", 0.5, where, 0.01, 0.99);
    n.m_exponentialSweep = Choice<bool>(j, "sweep", true, where, {{"exponential", true}, {"linear", false}});
    // Without this object the note keeps its depth of 0 and RenderNote skips vibrato; an empty
    // object turns it on with the defaults given here.
    if (j.contains("vibrato"))
    {
        const std::string w = At(where, "vibrato");
        CheckObject(j["vibrato"], w, {"rate", "depth"});
        n.m_vibratoRate = Number(j["vibrato"], "rate", 5.0, w, 0.0, 50.0);
        n.m_vibratoDepth = Number(j["vibrato"], "depth", 0.2, w, 0.0, 12.0);
    }
    if (j.contains("envelope"))
    {
        const std::string w = At(where, "envelope");
        const json& e = j["envelope"];
        CheckObject(e, w, {"attack", "decay", "sustain", "release", "curve"});
        // The fallbacks are the values already in the note, so the defaults live in the struct and
        // a partial envelope changes only the keys it names.
        n.m_envelope.m_attack = Number(e, "attack", n.m_envelope.m_attack, w, 0.0, 60.0);
        n.m_envelope.m_decay = Number(e, "decay", n.m_envelope.m_decay, w, 0.0, 60.0);
        n.m_envelope.m_sustain = Number(e, "sustain", n.m_envelope.m_sustain, w, 0.0, 1.0);
        n.m_envelope.m_release = Number(e, "release", n.m_envelope.m_release, w, 0.0, 60.0);
        n.m_envelope.m_curve = Number(e, "curve", n.m_envelope.m_curve, w, 0.1, 20.0);
    }
    // Besides preventing clicks, this keeps Envelope from dividing by zero: an attack of 0 is
    // accepted above and becomes 0.001 s here.
    n.m_envelope.m_attack = std::max(n.m_envelope.m_attack, MIN_RAMP);
    n.m_envelope.m_release = std::max(n.m_envelope.m_release, MIN_RAMP);
    if (j.contains("filter"))
    {
        const std::string w = At(where, "filter");
        const json& f = j["filter"];
        CheckObject(f, w, {"type", "cutoff", "to", "q"});
        if (!f.contains("type") || !f.contains("cutoff"))
            Fail(w, "a filter needs its \"type\" and \"cutoff\"");
        n.m_filter.m_type = Choice<Filter::Type>(f, "type", Filter::Type::NONE, w,
                                                 {{"lowpass", Filter::Type::LOWPASS},
                                                  {"highpass", Filter::Type::HIGHPASS},
                                                  {"bandpass", Filter::Type::BANDPASS}});
        n.m_filter.m_cutoff = Frequency(f["cutoff"], At(w, "cutoff"));
        // Without "to" both ends are equal, so the sweep in RenderNote yields a constant cutoff.
        // Frequency keeps both at 1 Hz or more, which the exponential sweep needs for its ratio.
        n.m_filter.m_cutoffEnd = f.contains("to") ? Frequency(f["to"], At(w, "to")) : n.m_filter.m_cutoff;
        n.m_filter.m_q = Number(f, "q", 0.707, w, 0.1, 30.0);
    }
}

// The end of a sweep: "to" in Hz (or a note name), or "bend" in semitones from the note.
void ReadSweep(const json& j, const std::string& where, Note& n)
{
    // Needs m_frequency and m_length to be set already, since the bend is relative to the first
    // and the sweep time defaults to the second.
    if (j.contains("to") && j.contains("bend"))
        Fail(where, "give either \"to\" or \"bend\", not both");
    if (j.contains("to"))
        n.m_frequencyEnd = Frequency(j["to"], At(where, "to"));
    else
        n.m_frequencyEnd = n.m_frequency * std::pow(2.0, Number(j, "bend", 0.0, where, -96.0, 96.0) / 12.0);
    n.m_sweepTime = Number(j, "sweepTime", n.m_length, where, 0.0, MAX_DURATION);
}

void ReadNote(const json& j, const std::string& where, std::vector<Note>& out)
{
    CheckObject(j, where,
                {"at", "length", "wave", "frequency", "to", "bend", "sweep", "sweepTime", "volume", "duty",
                 "vibrato", "envelope", "filter"});
    Note n;
    ReadVoice(j, where, n);
    n.m_start = Number(j, "at", 0.0, where, 0.0, MAX_DURATION);
    if (!j.contains("length"))
        Fail(where, "a note needs its \"length\" in seconds");
    n.m_length = Number(j, "length", 0.1, where, 0.0, MAX_DURATION);
    // Noise may go without a frequency and then draws a new value for every sample; giving one
    // switches it to held values, renewed once per period. Every other wave has to have one.
    if (j.contains("frequency"))
    {
        n.m_frequency = Frequency(j["frequency"], At(where, "frequency"));
        n.m_sampleAndHold = n.m_wave == Note::Wave::NOISE;
    }
    else if (n.m_wave != Note::Wave::NOISE)
        Fail(where, "a tone needs its \"frequency\"");
    // Comes after length and frequency because ReadSweep derives its defaults from them.
    ReadSweep(j, where, n);
    out.push_back(n);
}

// A pattern is steps separated by spaces: a note name, a frequency in Hz or "x" (the sequence's own
// frequency), several joined with '+' for a chord, "-" for a rest; ":N" holds a step for N steps.
// "transpose" moves every step by semitones.
void ReadSequence(const json& j, const std::string& where, std::vector<Note>& out)
{
    // Works in two passes: the pattern is first parsed into steps, then the steps are copied out
    // once per repeat. The second pass needs the pattern's full length in steps, known only after
    // the last token.
    CheckObject(j, where,
                {"at", "step", "repeat", "gate", "pattern", "transpose", "wave", "frequency", "to", "bend",
                 "sweep", "sweepTime", "volume", "duty", "vibrato", "envelope", "filter"});
    Note base;
    ReadVoice(j, where, base);
    const double at = Number(j, "at", 0.0, where, 0.0, MAX_DURATION);
    if (!j.contains("step") || !j.contains("pattern"))
        Fail(where, "a sequence needs its \"step\" in seconds and its \"pattern\"");
    const double step = Number(j, "step", 0.1, where, 0.001, 60.0);
    // The cast drops any fraction, so a repeat of 2.7 plays twice.
    const int repeat = static_cast<int>(Number(j, "repeat", 1, where, 1, 1000));
    // The part of a step's held time that sounds before the release: a step of 0.2 s held for 2
    // steps with a gate of 0.5 gives a note of 0.2 s.
    const double gate = Number(j, "gate", 1.0, where, 0.01, 1.0);
    const double transpose = std::pow(2.0, Number(j, "transpose", 0.0, where, -48.0, 48.0) / 12.0);
    const double ownFrequency =
        j.contains("frequency") ? Frequency(j["frequency"], At(where, "frequency")) : 440.0;
    if (!j["pattern"].is_string())
        Fail(At(where, "pattern"), "expected a string of steps such as \"C5 E5 G5:2 -\"");
    const std::string pattern = j["pattern"].get<std::string>();

    struct Step
    {
        // Seconds from the start of one pass through the pattern.
        double m_offset;
        int m_steps;
        // Empty for a rest, which then takes up time but yields no note.
        std::vector<double> m_frequencies;
    };
    std::vector<Step> steps;
    // Counts steps, not tokens, so a token held with ":N" moves it by N.
    int position = 0;
    std::istringstream tokens(pattern);
    std::string token;
    while (tokens >> token)
    {
        const std::string w = At(where, "pattern") + " \"" + token + "\"";
        std::string body = token;
        int hold = 1;
        if (size_t colon = token.find(':'); colon != std::string::npos)
        {
            body = token.substr(0, colon);
            const std::string count = token.substr(colon + 1);
            auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), hold);
            // The three tests refuse a missing or overflowing count, trailing characters as in
            // "2x", and counts below 1.
            if (ec != std::errc() || end != count.data() + count.size() || hold < 1)
                Fail(w, "expected a whole number of steps after ':'");
        }
        Step s{position * step, hold, {}};
        if (body != "-")
        {
            std::istringstream items(body);
            std::string item;
            while (std::getline(items, item, '+'))
            {
                double f = 0.0;
                if (item == "x")
                    f = ownFrequency;
                else if (double named = NoteFrequency(item); named > 0.0)
                    f = named;
                else
                {
                    // A failed parse may still have stored a number, as the leading 440 of
                    // "440abc", so f is reset to make the range check fail.
                    if (!ParseNumber(item, f))
                        f = 0.0;
                }
                // Applied to names, plain numbers and "x" alike, and before the range check, so
                // the limits hold for the pitch that is played.
                f *= transpose;
                if (!(f >= 1.0 && f <= 20000.0))
                    Fail(w, "expected a note name, a frequency, \"x\" or \"-\"");
                s.m_frequencies.push_back(f);
            }
            // Reached when nothing stands before the colon, as in ":2": getline then yields no
            // item at all.
            if (s.m_frequencies.empty())
                Fail(w, "expected a note name, a frequency, \"x\" or \"-\"");
        }
        steps.push_back(std::move(s));
        position += hold;
    }
    if (steps.empty())
        Fail(At(where, "pattern"), "the pattern has no steps");
    for (int r = 0; r < repeat; ++r)
        for (const Step& s : steps)
            for (double f : s.m_frequencies)
            {
                Note n = base;
                // With a step of 0.25 s, "C4 E4:2 -" covers 4 steps, so E4 starts at 0.25 s in the
                // first pass and, one second later, at 1.25 s in the second.
                n.m_start = at + r * position * step + s.m_offset;
                n.m_length = s.m_steps * step * gate;
                n.m_frequency = f;
                // Holding depends on the sequence's own "frequency" key, while the length of the
                // held period comes from each step's f.
                n.m_sampleAndHold = n.m_wave == Note::Wave::NOISE && j.contains("frequency");
                ReadSweep(j, where, n);
                out.push_back(n);
            }
}

// A correction that rounds off a jump at phase 0 over one sample on either side, which reduces the
// aliasing of a hard edge. t is the phase in 0..1 and dt the phase step per sample; the result
// runs from 0 up to 1 just before the jump and from -1 back to 0 after it. dt must not exceed 0.5,
// or the two ranges would overlap.
double PolyBlep(double t, double dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Maps progress x in 0..1 to the part of a fall already done. Halfway through, a curve of 1 gives
// 0.5 and a curve of 2 gives 0.75. x must not exceed 1, as pow of a negative base with a
// fractional exponent is NaN.
double Shape(double x, double curve)
{
    return 1.0 - std::pow(1.0 - x, curve);
}

// Level at t seconds into the note, where length is the time before the release begins.
double Envelope(const SynthDesc::Envelope& e, double length, double t)
{
    auto held = [&](double u)
    {
        if (u < e.m_attack)
            return u / e.m_attack;
        u -= e.m_attack;
        // A decay of 0 never enters this branch, so the division is not reached with zero.
        if (u < e.m_decay)
            return 1.0 - (1.0 - e.m_sustain) * Shape(u / e.m_decay, e.m_curve);
        return e.m_sustain;
    };
    if (t < length)
        return held(t);
    const double x = (t - length) / e.m_release;
    // The release starts from the level actually reached, not from the sustain level. A note of
    // 0.05 s with an attack of 0.1 s is let go at 0.5 and fades from there without a jump.
    return x >= 1.0 ? 0.0 : held(length) * (1.0 - Shape(x, e.m_curve));
}

// Moves from one value to the other within time, then stays at the end. A time of 0 gives the end
// value at once. Halfway from 440 to 880 the exponential form gives about 622, equal steps in
// pitch, and the linear one 660. The exponential form needs both ends above zero.
double Sweep(double from, double to, bool exponential, double time, double t)
{
    const double u = time > 0.0 ? std::min(t / time, 1.0) : 1.0;
    return exponential ? from * std::pow(to / from, u) : from + (to - from) * u;
}

struct Noise
{
    // Must not be zero: the shifts and xors below would then return zero for ever. RenderNote
    // replaces a zero seed with 1.
    uint32_t m_state;
    double Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state / 2147483647.5 - 1.0;
    }
};

// Zero-delay-feedback state-variable filter: stable at any cutoff, so sweeps are safe.
struct StateVariableFilter
{
    // The two integrator states carry over from sample to sample, so each note needs its own
    // filter and must pass its samples in order.
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
    double Process(Filter::Type type, double cutoff, double q, double rate, double in)
    {
        // The tangent grows without limit towards half the sample rate, so the cutoff is capped at
        // 0.45 of the rate.
        const double g = std::tan(PI * std::min(cutoff, 0.45 * rate) / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - m_ic2;
        const double v1 = a1 * m_ic1 + a2 * v3;
        const double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
        m_ic1 = 2.0 * v1 - m_ic1;
        m_ic2 = 2.0 * v2 - m_ic2;
        switch (type)
        {
        case Filter::Type::LOWPASS:
            return v2;
        case Filter::Type::HIGHPASS:
            return in - k * v1 - v2;
        case Filter::Type::BANDPASS:
            return k * v1; // unit gain at the centre
        case Filter::Type::NONE:
            break;
        }
        return in;
    }
};

// Adds one note to mix sample by sample. Phase, noise and filter state are local, so notes do not
// affect one another and only their sum is shared.
void RenderNote(const Note& n, double rate, bool loop, uint32_t seed, std::vector<double>& mix)
{
    const size_t first = static_cast<size_t>(std::llround(n.m_start * rate));
    const size_t count = static_cast<size_t>(std::ceil((n.m_length + n.m_envelope.m_release) * rate));
    Noise noise{seed ? seed : 1u};
    StateVariableFilter filter;
    double phase = 0.0;
    double held = noise.Next();
    for (size_t k = 0; k < count; ++k)
    {
        size_t index = first + k;
        // In a loop whatever passes the end is added to the start: in a mix of 1000 samples, index
        // 1010 lands on 10. Otherwise the rest of the note is cut off.
        if (index >= mix.size())
        {
            if (!loop || mix.empty())
                break;
            index %= mix.size();
        }
        const double t = k / rate;
        double f = Sweep(n.m_frequency, n.m_frequencyEnd, n.m_exponentialSweep, n.m_sweepTime, t);
        if (n.m_vibratoDepth > 0.0)
            f *= std::pow(2.0, n.m_vibratoDepth * std::sin(2.0 * PI * n.m_vibratoRate * t) / 12.0);
        // The cap keeps dt within PolyBlep's range and means that phase passes 1 at most once per
        // sample, so a single subtraction below is enough.
        const double dt = std::min(f / rate, 0.5);
        double s = 0.0;
        switch (n.m_wave)
        {
        case Note::Wave::SINE:
            s = std::sin(2.0 * PI * phase);
            break;
        // The rising edge is at phase 0 and the falling one at the duty. Shifting the phase by 1 -
        // duty moves the falling edge to 0, where PolyBlep expects it. With a duty of 0.25 the
        // mean is -0.5, so the levels become 1.5 and -0.5.
        case Note::Wave::SQUARE:
            // Less the mean of the pulse, so narrow pulses carry no offset.
            s = (phase < n.m_duty ? 1.0 : -1.0) + PolyBlep(phase, dt) -
                PolyBlep(std::fmod(phase + 1.0 - n.m_duty, 1.0), dt) - (2.0 * n.m_duty - 1.0);
            break;
        case Note::Wave::TRIANGLE:
            // The quarter shift makes the wave start at 0 and rise, like the sine: phase 0.25
            // gives 1 and phase 0.75 gives -1.
            s = 1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5);
            break;
        case Note::Wave::SAW:
            s = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        case Note::Wave::NOISE:
            s = n.m_sampleAndHold ? held : noise.Next();
            break;
        }
        // Accumulating the phase, rather than computing it from t, keeps the wave continuous while
        // sweep and vibrato change f.
        phase += dt;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            if (n.m_sampleAndHold)
                held = noise.Next();
        }
        if (n.m_filter.m_type != Filter::Type::NONE)
        {
            // The cutoff shares the note's sweep time but moves exponentially even when the pitch
            // sweep is linear.
            const double cutoff = Sweep(n.m_filter.m_cutoff, n.m_filter.m_cutoffEnd, true, n.m_sweepTime, t);
            s = filter.Process(n.m_filter.m_type, cutoff, n.m_filter.m_q, rate, s);
        }
        mix[index] += s * n.m_volume * Envelope(n.m_envelope, n.m_length, t);
    }
}
} // namespace

double NoteFrequency(std::string_view name)
{
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return 0.0;
    int semitone = SEMITONES[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b')
        semitone += name[i++] == '#' ? 1 : -1;
    int octave = 0;
    auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    // Refuses a missing octave and trailing characters, so "C#" and "A4x" both give 0.
    if (ec != std::errc() || end != name.data() + name.size() || i == name.size() || octave < -1 ||
        octave > 9)
        return 0.0;
    // A4 gives 5 * 12 + 9 = 69 and so exactly 440 Hz. The octave belongs to the letter: Cb4
    // becomes 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

SynthDesc SynthDesc::Parse(const json& j)
{
    CheckObject(j, "", {"sampleRate", "length", "gain", "peak", "loop", "seed", "notes", "sequences"});
    SynthDesc d;
    d.m_sampleRate = static_cast<int>(Number(j, "sampleRate", 44100, "", 8000, 192000));
    d.m_length = Number(j, "length", 0.0, "", 0.0, MAX_DURATION);
    d.m_gain = Number(j, "gain", 1.0, "", 0.0, 16.0);
    d.m_peak = Number(j, "peak", 0.0, "", 0.0, 1.0);
    d.m_seed = static_cast<uint32_t>(Number(j, "seed", 1, "", 0, 4294967295.0));
    if (j.contains("loop"))
    {
        if (!j["loop"].is_boolean())
            Fail("loop", "expected true or false");
        d.m_loop = j["loop"].get<bool>();
    }
    if (d.m_loop && d.m_length <= 0.0)
        Fail("loop", "a looping sound needs its \"length\"");
    // Notes are read before sequences whatever their order in the JSON, and a note's position in
    // m_notes feeds its noise seed in Render.
    for (const char* list : {"notes", "sequences"})
    {
        if (!j.contains(list))
            continue;
        if (!j[list].is_array())
            Fail(list, "expected an array");
        for (size_t i = 0; i < j[list].size(); ++i)
        {
            const std::string where = std::string(list) + "[" + std::to_string(i) + "]";
            if (list[0] == 'n')
                ReadNote(j[list][i], where, d.m_notes);
            else
                ReadSequence(j[list][i], where, d.m_notes);
        }
    }
    if (d.m_notes.empty())
        Fail("", "a synthesized sound needs \"notes\" or \"sequences\"");
    // Single values within range can still add up to more, such as a start of 500 s and a length
    // of 200 s, so the total is checked once all notes are known. This bounds the buffer Render
    // allocates.
    if (d.Duration() > MAX_DURATION)
        Fail("", "the sound lasts longer than " + std::to_string(static_cast<int>(MAX_DURATION)) + " s");
    return d;
}

double SynthDesc::Duration() const
{
    // An explicit length wins even when notes end later; RenderNote then cuts or wraps them.
    if (m_length > 0.0)
        return m_length;
    double end = 0.0;
    for (const Note& n : m_notes)
        end = std::max(end, n.End());
    return end;
}

std::vector<float> SynthDesc::Render() const
{
    const double rate = m_sampleRate;
    std::vector<double> mix(static_cast<size_t>(std::llround(Duration() * rate)), 0.0);
    // The index goes into the seed so that noise notes sounding together differ, while the same
    // description renders the same samples each time. Unsigned overflow simply wraps.
    for (size_t i = 0; i < m_notes.size(); ++i)
        RenderNote(m_notes[i], rate, m_loop, m_seed * 2654435761u + static_cast<uint32_t>(i) * 40503u, mix);
    double peak = 0.0;
    for (double s : mix)
        peak = std::max(peak, std::abs(s));
    // A wanted peak replaces the gain instead of adding to it: a mix peaking at 0.5 with m_peak
    // 0.9 is scaled by 1.8. A silent mix falls back to the gain, avoiding a division by zero.
    const double scale = m_peak > 0.0 && peak > 0.0 ? m_peak / peak : m_gain;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<float>(std::clamp(mix[i] * scale, -1.0, 1.0));
    return out;
}

} // namespace platform::audio

/*
 * Turns the words after the program name into an Options value. ParseCommandLine walks them once
 * from left to right; the helpers take an option's value from the next word and check it before it
 * is stored. Value moves the shared index forward as it reads, so the loop's own step then lands
 * on the next option. Bad input throws std::invalid_argument, so a caller gets complete Options or
 * none.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace app
{

namespace
{
// Expects i at the option and leaves it at the value, which is returned whatever it looks like:
// "--log --headless" takes "--headless" as the file name.
std::string Value(const std::vector<std::string>& args, size_t& i)
{
    const std::string& option = args[i];
    if (i + 1 >= args.size())
        throw std::invalid_argument("option " + option + " needs a value");
    return args[++i];
}

long ParseCount(const std::string& option, const std::string& text)
{
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading space or plus sign and stops at the first character it cannot
    // use. So "12x" fails the end test, an empty text or a number too big for long sets ec, and
    // "-5" fails the sign test.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        throw std::invalid_argument("option " + option + " wants a whole number of 0 or more, not '" + text +
                                    "'");
    return value;
}

double ParseSeconds(const std::string& option, const std::string& text)
{
    size_t used = 0;
    double value = 0.0;
    try
    {
        value = std::stod(text, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    // stod stops quietly after the number, so "5s" gives 5 with used at 1 of 2 characters and is
    // refused. It also accepts "inf" and "nan" in full, which is why the value must be tested for
    // being finite.
    if (used != text.size() || !std::isfinite(value) || value < 0.0)
        throw std::invalid_argument("option " + option + " wants a number of seconds of 0 or more, not '" +
                                    text + "'");
    return value;
}
Options::WindowSize ParseWindowSize(const std::string& option, const std::string& text)
{
    // WIDTHxHEIGHT, both whole numbers in a range a desktop can show.
    constexpr int MIN = 64, MAX = 16384;
    const std::string wanted = "option " + option + " wants WIDTHxHEIGHT with both between " +
                               std::to_string(MIN) + " and " + std::to_string(MAX) + ", like 540x960, not '" +
                               text + "'";
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        throw std::invalid_argument(wanted);
    auto number = [&](const std::string& part)
    {
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // A number too large for int sets ec, and a second separator fails the end test:
        // "540x960x2" is split at the first x, and reading "960x2" stops after 960.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < MIN ||
            value > MAX)
            throw std::invalid_argument(wanted);
        return value;
    };
    return {number(text.substr(0, x)), number(text.substr(x + 1))};
}
} // namespace

Options ParseCommandLine(const std::vector<std::string>& args)
{
    Options o;
    for (size_t i = 0; i < args.size(); ++i)
    {
        // args does not change, so a still names the option after Value has moved i on to its
        // value.
        const std::string& a = args[i];
        if (a == "--headless")
            o.m_headless = true;
        else if (a == "--frames")
            o.m_frames = ParseCount(a, Value(args, i));
        else if (a == "--seconds")
            o.m_seconds = ParseSeconds(a, Value(args, i));
        else if (a == "--fixed-dt")
            o.m_fixedDt = true;
        else if (a == "--seed")
        {
            long seed = ParseCount(a, Value(args, i));
            // Checked while still a long, so that the cast to 32 bits drops nothing: 4294967295
            // passes, 4294967296 is refused.
            if (seed > 0xFFFFFFFFL)
                throw std::invalid_argument("option --seed wants a number below 4294967296");
            o.m_seed = static_cast<uint32_t>(seed);
        }
        else if (a == "--save")
            o.m_savePath = Value(args, i);
        else if (a == "--reset-save")
            o.m_resetSave = true;
        else if (a == "--data")
            o.m_dataDir = Value(args, i);
        else if (a == "--scene")
            o.m_scene = Value(args, i);
        else if (a == "--log")
            o.m_logFile = Value(args, i);
        else if (a == "--screenshot")
            o.m_screenshot = Value(args, i);
        else if (a == "--input")
            o.m_inputFile = Value(args, i);
        else if (a == "--level")
        {
            o.m_level = ParseCount(a, Value(args, i));
            // The limit keeps the level well inside int, to which Session::Start casts it before
            // storing it.
            if (*o.m_level > 1000000)
                throw std::invalid_argument("option --level wants a level of at most 1000000");
        }
        else if (a == "--report")
            o.m_reportFile = Value(args, i);
        else if (a == "--record")
            o.m_recordFile = Value(args, i);
        else if (a == "--autoplay")
        {
            // The next word is consumed only when it is one of the two names; otherwise it stays
            // for the loop, so "--autoplay --seed 5" still sets the seed.
            o.m_autoplay = true;
            // Which player is optional: the perfect one unless told.
            if (i + 1 < args.size() && (args[i + 1] == "casual" || args[i + 1] == "perfect"))
                o.m_casual = args[++i] == "casual";
        }
        else if (a == "--window")
            o.m_window = ParseWindowSize(a, Value(args, i));
        else if (a == "--help" || a == "-h")
            o.m_help = true;
        else
            throw std::invalid_argument("unknown option '" + a + "' (see --help)");
        // By now i stands on the value, so args[i] is what was just stored. An empty one would
        // pass for an option that was not given: an empty m_savePath, for one, makes
        // Session::Start use the default save path.
        if ((a == "--save" || a == "--data" || a == "--scene" || a == "--log" || a == "--screenshot" ||
             a == "--input" || a == "--report" || a == "--record") &&
            args[i].empty())
            throw std::invalid_argument("option " + a + " needs a non-empty value");
    }
    return o;
}

const char* UsageText()
{
    // Adjacent literals join into one string with static lifetime, so the caller frees nothing.
    // The list is separate from the chain in ParseCommandLine: a new option has to be added to
    // both.
    return "Usage: aislemob [options]\n"
           "  --headless       no window and no audio device\n"
           "  --frames N       stop after N frames\n"
           "  --seconds S      stop after S seconds (of frame time, whatever the time scale)\n"
           "  --fixed-dt       every frame lasts 1/60 s (repeatable runs)\n"
           "  --seed N         seed of the random generator\n"
           "  --save PATH      keep the save in PATH instead of the user's data folder\n"
           "  --reset-save     start from an empty save\n"
           "  --data DIR       load scenes, templates and assets from DIR\n"
           "  --scene NAME     start with scene NAME instead of the main scene\n"
           "  --log FILE       also write the diagnostic log to FILE\n"
           "  --screenshot FILE\n"
           "                   write a PNG of the last frame to FILE (headless too)\n"
           "  --input FILE     play the pointer script FILE (timed presses, moves, drags), or replay\n"
           "                   a run --record wrote (with its seed; add --fixed-dt)\n"
           "  --record FILE    at exit, write the run's pointer and key input and its seed to FILE\n"
           "  --level N        start at level N (0 is the tutorial); the save keeps it\n"
           "  --autoplay [casual|perfect]\n"
           "                   a bot plays: buys upgrades, starts levels, steers, continues; the\n"
           "                   perfect one by default, the casual one with a person's limits\n"
           "  --window WxH     open the window at W x H points (headless: lay out and draw for\n"
           "                   that size); else the size and place the window had last time\n"
           "  --report FILE    at exit, write a JSON summary of the run to FILE: frames, frame times\n"
           "                   of logic and physics, the crowd, its falls, get-ups and jumps, every\n"
           "                   level played, the wallet and whether the money adds up\n"
           "  --help           this text\n";
}

} // namespace app

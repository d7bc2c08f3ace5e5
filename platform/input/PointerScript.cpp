/*
 * Builds a time-ordered list of pointer steps and answers what that list says for a stretch of
 * time. The building calls, whether made directly or by FromJson, all end in Add, which keeps the
 * list sorted; Play and PositionAt rely on that order to stop at the first step still to come.
 * Playback keeps no cursor: both are const and walk the list from its start, so the caller
 * supplies the clock. Load parses a file and hands the result to FromJson, and bad input in either
 * ends in a std::runtime_error raised by Fail.
 */
#include "platform/input/PointerScript.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace platform::input
{

PointerScript& PointerScript::Add(double time, Action action, glm::vec2 position, bool hasPosition)
{
    Step step{time, action, position, hasPosition};
    // upper_bound lands after steps of equal time, so a tap with a hold of 0 still has its press
    // before its release.
    auto at = std::upper_bound(m_steps.begin(), m_steps.end(), time,
                               [](double t, const Step& s) { return t < s.m_time; });
    m_steps.insert(at, step);
    return *this;
}

PointerScript& PointerScript::Press(double time, glm::vec2 position)
{
    return Add(time, Action::PRESS, position);
}

PointerScript& PointerScript::Release(double time, glm::vec2 position)
{
    return Add(time, Action::RELEASE, position);
}

PointerScript& PointerScript::Release(double time)
{
    // The zero position is only a filler: with hasPosition false, PositionAt skips the step.
    return Add(time, Action::RELEASE, glm::vec2(0.0f), false);
}

PointerScript& PointerScript::Move(double time, glm::vec2 position)
{
    return Add(time, Action::MOVE, position);
}

PointerScript& PointerScript::Glide(double time, glm::vec2 position)
{
    return Add(time, Action::GLIDE, position);
}

PointerScript& PointerScript::Tap(double time, glm::vec2 position, double hold)
{
    // A negative hold counts as 0, so the release can't sort ahead of its press.
    Press(time, position);
    return Release(time + std::max(0.0, hold), position);
}

// Each glide is timed by its share of the path length. For points (0,0), (30,0), (30,10) at time 0
// over 2 s, the total is 40, so the glides arrive at 1.5 s (30/40) and 2 s. An empty list adds
// nothing.
PointerScript& PointerScript::Drag(double time, const std::vector<glm::vec2>& points, double duration,
                                   bool release)
{
    if (points.empty())
        return *this;
    Press(time, points[0]);
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        total += glm::distance(points[i - 1], points[i]);
    float covered = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
    {
        covered += glm::distance(points[i - 1], points[i]);
        // When all points coincide the length is 0, so time is split evenly by index instead of
        // dividing by zero.
        double share = total > 0.0f ? covered / total : double(i) / double(points.size() - 1);
        Glide(time + duration * share, points[i]);
    }
    if (release)
        Release(time + duration, points.back());
    return *this;
}

// Holds the position of the last due step that has one, unless the next such step is a glide,
// which is then already under way. Before any positioned step the pointer counts as being at (0,0)
// since time 0, so an opening glide starts from there.
glm::vec2 PointerScript::PositionAt(double time) const
{
    glm::vec2 position(0.0f);
    double positionTime = 0.0;
    for (const Step& s : m_steps)
    {
        if (!s.m_hasPosition)
        {
            if (s.m_time > time)
                break;
            // Leaving positionTime alone lets a glide run on through a release that has no
            // position.
            continue;
        }
        if (s.m_time > time)
        {
            if (s.m_action == Action::GLIDE && s.m_time > positionTime)
            {
                // From x = 0 at 1 s, gliding to x = 100 at 3 s, time 1.5 gives t = 0.25 and x =
                // 25.
                float t = static_cast<float>((time - positionTime) / (s.m_time - positionTime));
                return glm::mix(position, s.m_position, std::clamp(t, 0.0f, 1.0f));
            }
            break;
        }
        position = s.m_position;
        positionTime = s.m_time;
    }
    return position;
}

// Walks every step up to the end of the frame, not just the new ones, because m_held and
// m_hasPosition depend on earlier steps too.
PointerScript::Frame PointerScript::Play(double from, double to) const
{
    // Clocks summed from fixed frame times drift by rounding; a step at 0.1 s belongs to the frame
    // whose clock reads 0.1 even when the sum comes out a hair below.
    constexpr double EPSILON = 1e-9;
    to += EPSILON;
    from += EPSILON;
    Frame frame;
    for (const Step& s : m_steps)
    {
        if (s.m_time > to)
            break;
        ++frame.m_endStep;
        frame.m_hasPosition = true;
        if (s.m_action == Action::PRESS || s.m_action == Action::RELEASE)
            frame.m_held = s.m_action == Action::PRESS;
        // Steps up to from were reported by an earlier frame. Comparing with EPSILON undoes the
        // shift above, so this asks whether the caller's from was at least 0; Play(0, 0.1) skips a
        // step at time 0, while Play(-1, 0.1) reports it.
        if (from >= EPSILON && s.m_time <= from)
        {
            frame.m_firstStep = frame.m_endStep;
            continue;
        }
        if (s.m_action == Action::PRESS)
        {
            frame.m_pressed = true;
            frame.m_pressPosition = s.m_position;
        }
        else if (s.m_action == Action::RELEASE)
            frame.m_released = true;
    }
    // Uses the shifted end, so a step counted as due above has also taken effect on the position.
    frame.m_position = PositionAt(to);
    return frame;
}

namespace
{
[[noreturn]] void Fail(const std::string& where, const std::string& problem)
{
    throw std::runtime_error("pointer script " + where + ": " + problem);
}

glm::vec2 ReadPoint(const nlohmann::json& j, const std::string& where)
{
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        Fail(where, "expected a point [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

double ReadSeconds(const nlohmann::json& step, const char* key, const std::string& where, double fallback)
{
    if (!step.contains(key))
        return fallback;
    const auto& v = step[key];
    // The type is checked first because get<double>() on a non-number throws the JSON library's
    // own exception, without the step's name.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0)
        Fail(where, std::string("\"") + key + "\" wants a number of seconds of 0 or more");
    return v.get<double>();
}
} // namespace

PointerScript PointerScript::FromJson(const nlohmann::json& json, const std::string& shownName)
{
    PointerScript script;
    if (!json.is_object() || !json.contains("steps") || !json["steps"].is_array())
        Fail(shownName, "expected an object with a \"steps\" array");
    for (auto& [key, value] : json.items())
    {
        if (key == "units")
        {
            // A value that isn't a string compares unequal to both and is rejected here as well.
            if (value != "pixels" && value != "viewport")
                Fail(shownName, "\"units\" is \"pixels\" or \"viewport\"");
            script.m_viewportUnits = value == "viewport";
        }
        else if (key != "steps")
            Fail(shownName, "unknown key \"" + key + "\"");
    }
    static const char* const ACTIONS[] = {"press", "release", "move", "glide", "tap", "drag"};
    const auto& steps = json["steps"];
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const std::string where = shownName + ", step " + std::to_string(i + 1);
        const auto& step = steps[i];
        if (!step.is_object())
            Fail(where, "a step is an object such as {\"at\": 0.5, \"tap\": [540, 960]}");
        std::string action;
        for (auto& [key, value] : step.items())
        {
            bool isAction =
                std::find_if(std::begin(ACTIONS), std::end(ACTIONS),
                             [&name = key](const char* a) { return name == a; }) != std::end(ACTIONS);
            if (isAction)
            {
                if (!action.empty())
                    Fail(where, "one action per step, not both \"" + action + "\" and \"" + key + "\"");
                action = key;
            }
            else if (key != "at" && key != "hold" && key != "duration" && key != "keepDown")
                Fail(where, "unknown key \"" + key + "\"");
        }
        if (!step.contains("at"))
            Fail(where, "needs \"at\", its time in seconds");
        if (action.empty())
            Fail(where, "needs one of press, release, move, glide, tap, drag");
        double at = ReadSeconds(step, "at", where, 0.0);
        // The key is known to exist, since action was taken from this object's own keys;
        // operator[] on a const object requires that.
        const auto& arg = step[action];
        if (action == "press")
            script.Press(at, ReadPoint(arg, where));
        else if (action == "release")
        {
            // A null argument, as in "release": null, lifts the pointer where it is.
            if (arg.is_null())
                script.Release(at);
            else
                script.Release(at, ReadPoint(arg, where));
        }
        else if (action == "move")
            script.Move(at, ReadPoint(arg, where));
        else if (action == "glide")
            script.Glide(at, ReadPoint(arg, where));
        else if (action == "tap")
            script.Tap(at, ReadPoint(arg, where), ReadSeconds(step, "hold", where, 0.05));
        else
        {
            if (!arg.is_array() || arg.size() < 2)
                Fail(where, "\"drag\" wants a list of at least two points");
            std::vector<glm::vec2> points;
            for (const auto& p : arg)
                points.push_back(ReadPoint(p, where));
            bool keepDown = false;
            if (step.contains("keepDown"))
            {
                if (!step["keepDown"].is_boolean())
                    Fail(where, "\"keepDown\" is true or false");
                keepDown = step["keepDown"].get<bool>();
            }
            script.Drag(at, points, ReadSeconds(step, "duration", where, 1.0), !keepDown);
        }
    }
    return script;
}

PointerScript PointerScript::Load(const std::filesystem::path& file)
{
    if (const std::string what = NotAFile(file); !what.empty())
        Fail(file.string(), "is " + what + ", not a file");
    std::ifstream in(file);
    if (!in)
        Fail(file.string(), "cannot be read");
    nlohmann::json json;
    try
    {
        // Parse errors are turned into the same std::runtime_error as other failures, with the
        // file's name in front.
        json = nlohmann::json::parse(in);
    }
    catch (const nlohmann::json::exception& e)
    {
        Fail(file.string(), std::string("is not valid JSON: ") + e.what());
    }
    return FromJson(json, file.string());
}

} // namespace platform::input

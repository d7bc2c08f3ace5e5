/*
 * Keeps a run's pointer and steering input as a list of changes, finds the state in force at a
 * given frame, and converts the list to and from JSON. Add drops repeated states and At fills them
 * in again, so both rely on frames rising from sample to sample. FromJson checks that order and
 * throws on the first problem it meets, while Write logs a failure and returns false.
 */
#include "platform/input/InputRecording.h"

#include "platform/core/Log.h"
#include "platform/core/Files.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace platform::input
{

namespace
{
constexpr int FORMAT = 1;
constexpr int PRESSED = 1, RELEASED = 2, HELD = 4;

[[noreturn]] void Fail(const std::string& where, const std::string& problem)
{
    throw std::runtime_error(where + ": " + problem);
}

float ReadNumber(const nlohmann::json& value, const std::string& where)
{
    // The type test comes first because get<double> on a string would throw the library's own
    // error, which lacks the place given in where.
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        Fail(where, "expected a finite number");
    return value.get<float>();
}
} // namespace

bool InputRecording::Sample::SameState(const Sample& other) const
{
    // Leaves m_frame out: two samples that differ only in their frame are one state that went on.
    return m_position == other.m_position && m_pressed == other.m_pressed && m_released == other.m_released &&
           m_held == other.m_held && m_steering == other.m_steering &&
           m_pressPosition == other.m_pressPosition;
}

void InputRecording::Add(const Sample& sample)
{
    // Counts the frame before the early return, so an unchanged state still lengthens the
    // recording: one sample kept at frame 0 and the same state added up to frame 9 give m_frames
    // 10.
    m_frames = std::max(m_frames, sample.m_frame + 1);
    if (!m_samples.empty() && m_samples.back().SameState(sample))
        return;
    // A press or release lasts one frame: the frame after it is a change of its own.
    m_samples.push_back(sample);
}

std::optional<InputRecording::Sample> InputRecording::At(long frame) const
{
    // Starts over when the caller goes back to an earlier frame or the list has become shorter
    // than the cursor.
    if (m_cursor > 0 && (m_cursor > m_samples.size() || m_samples[m_cursor - 1].m_frame > frame))
        m_cursor = 0;
    // The cursor ends one past the last sample at or before the frame and stays there between
    // calls, so reading frames in order walks the list once. With samples at frames 0, 5 and 9,
    // At(6) leaves it at 2 and returns the sample of frame 5.
    while (m_cursor < m_samples.size() && m_samples[m_cursor].m_frame <= frame)
        ++m_cursor;
    if (m_cursor == 0)
        return std::nullopt;
    return m_samples[m_cursor - 1];
}

nlohmann::json InputRecording::ToJson() const
{
    nlohmann::json samples = nlohmann::json::array();
    for (const Sample& s : m_samples)
    {
        nlohmann::json sample = {
            s.m_frame,
            s.m_position.x,
            s.m_position.y,
            (s.m_pressed ? PRESSED : 0) | (s.m_released ? RELEASED : 0) | (s.m_held ? HELD : 0),
            s.m_steering.x,
            s.m_steering.y};
        // A press that moved in its own frame keeps where it went down; later samples carry it on.
        if (s.m_pressed && s.m_pressPosition != s.m_position)
        {
            sample.push_back(s.m_pressPosition.x);
            sample.push_back(s.m_pressPosition.y);
        }
        samples.push_back(sample);
    }
    nlohmann::json json = {{"recording", FORMAT},
                           {"seed", m_seed},
                           {"frameTime", m_frameTime},
                           {"frames", m_frames},
                           {"samples", samples}};
    if (!m_player.empty())
        json["player"] = m_player;
    return json;
}

bool InputRecording::IsRecording(const nlohmann::json& json)
{
    return json.is_object() && json.contains("recording");
}

// Takes parsed text. The parser marks whole numbers from 0 up as unsigned, which the checks below
// ask for, while ToJson stores its frames as signed, so its result passes only after a dump and a
// parse.
InputRecording InputRecording::FromJson(const nlohmann::json& json, const std::string& shownName)
{
    if (!IsRecording(json) || json["recording"] != FORMAT)
        Fail(shownName, "\"recording\" is " + std::to_string(FORMAT));
    for (auto& [key, value] : json.items())
        if (key != "recording" && key != "seed" && key != "frameTime" && key != "frames" &&
            key != "samples" && key != "player")
            Fail(shownName, "unknown key \"" + key + "\"");
    InputRecording r;
    if (json.contains("player"))
    {
        if (!json["player"].is_string())
            Fail(shownName, "\"player\" is a name");
        r.m_player = json["player"].get<std::string>();
    }
    if (!json.contains("seed") || !json["seed"].is_number_unsigned() ||
        json["seed"].get<uint64_t>() > UINT32_MAX)
        Fail(shownName, "\"seed\" is an unsigned 32-bit number");
    r.m_seed = json["seed"].get<uint32_t>();
    if (!json.contains("frameTime") || !json["frameTime"].is_number() ||
        !(json["frameTime"].get<double>() > 0))
        Fail(shownName, "\"frameTime\" is a positive number of seconds");
    r.m_frameTime = json["frameTime"].get<double>();
    if (!json.contains("frames") || !json["frames"].is_number_unsigned())
        Fail(shownName, "\"frames\" is a count of frames");
    r.m_frames = json["frames"].get<long>();
    if (!json.contains("samples") || !json["samples"].is_array())
        Fail(shownName, "\"samples\" is an array");
    // Starts below 0 so that frame 0 may come first; after that each frame must be larger than the
    // one before, which the scan in At needs.
    long previous = -1;
    for (size_t i = 0; i < json["samples"].size(); ++i)
    {
        const auto& s = json["samples"][i];
        const std::string where = shownName + ", sample " + std::to_string(i + 1);
        if (!s.is_array() || (s.size() != 6 && s.size() != 8) || !s[0].is_number_unsigned() ||
            !s[3].is_number_unsigned())
            Fail(where, "a sample is [frame, x, y, flags, steerX, steerY] with pressX, pressY after it "
                        "when the press went down elsewhere");
        Sample sample;
        sample.m_frame = s[0].get<long>();
        if (sample.m_frame <= previous)
            Fail(where, "frames go up from sample to sample");
        previous = sample.m_frame;
        sample.m_position = {ReadNumber(s[1], where), ReadNumber(s[2], where)};
        const int flags = s[3].get<int>();
        sample.m_pressed = flags & PRESSED;
        sample.m_released = flags & RELEASED;
        sample.m_held = flags & HELD;
        sample.m_steering = {ReadNumber(s[4], where), ReadNumber(s[5], where)};
        // Restores what ToJson left out. A press that went down at (10, 20) and ended its frame at
        // (12, 25) has eight numbers; a six-number sample after it without a press takes (10, 20)
        // from the sample before.
        if (s.size() == 8)
            sample.m_pressPosition = {ReadNumber(s[6], where), ReadNumber(s[7], where)};
        else if (sample.m_pressed)
            sample.m_pressPosition = sample.m_position;
        else if (!r.m_samples.empty())
            sample.m_pressPosition = r.m_samples.back().m_pressPosition;
        r.m_samples.push_back(sample);
    }
    return r;
}

bool InputRecording::Write(const std::filesystem::path& file) const
{
    std::string reason;
    if (!WriteOutputFile(file, ToJson().dump() + "\n", reason))
    {
        Log::Line("error: record: cannot write " + file.string() + ": " + reason);
        return false;
    }
    return true;
}

} // namespace platform::input

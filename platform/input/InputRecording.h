#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform::input
{

// The pointer and steering keys of a run, frame by frame as the input phase left them, with the
// run's seed and frame time. Played back with the same seed and fixed frame time it gives the same run.
class InputRecording
{
public:
    struct Sample
    {
        long m_frame = 0; // input phases since the recording began
        glm::vec2 m_position{0.0f};
        bool m_pressed = false;
        bool m_released = false;
        bool m_held = false;
        glm::vec2 m_steering{0.0f};
        glm::vec2 m_pressPosition{0.0f};
        bool SameState(const Sample& other) const;
    };

    uint32_t m_seed = 0;
    double m_frameTime = 0.0;
    std::string m_player; // who played the recorded run, as its report names them; empty when untold
    long m_frames = 0;
    std::vector<Sample> m_samples; // a sample only where the state changed

    // Keeps the sample when it differs from the state the last one left.
    void Add(const Sample& sample);
    // The state in force at a frame; nothing before the first sample.
    std::optional<Sample> At(long frame) const;

    nlohmann::json ToJson() const;
    // A JSON object holds a recording when it has "recording"; throws std::runtime_error naming the
    // file and what is wrong.
    static bool IsRecording(const nlohmann::json& json);
    static InputRecording FromJson(const nlohmann::json& json, const std::string& shownName);
    // False (and logs why) when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    mutable size_t m_cursor = 0; // playback reads frames in order
};

} // namespace platform::input

#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform::input
{

// Timed presses, moves and releases of the primary pointer, played by the input system through the
// same path as the real device. Times are seconds of unscaled time from the frame the script starts.
class PointerScript
{
public:
    enum class Action
    {
        PRESS,
        RELEASE,
        MOVE,  // jumps to the position at its time
        GLIDE, // moves in a straight line from the previous position, arriving at its time
    };
    struct Step
    {
        double m_time = 0.0;
        Action m_action = Action::MOVE;
        glm::vec2 m_position{0.0f};
        bool m_hasPosition = true; // a release without a position leaves the pointer where it is
    };
    // What the script says happened between two moments of its clock.
    struct Frame
    {
        bool m_pressed = false;
        bool m_released = false;
        bool m_held = false;             // down after the last step that is due
        glm::vec2 m_position{0.0f};      // where the pointer is at the end of the frame
        glm::vec2 m_pressPosition{0.0f}; // where the frame's last press went down
        bool m_hasPosition = false;      // false until the first step is due
        // The steps due in this frame, in their order: Steps()[m_firstStep, m_endStep).
        size_t m_firstStep = 0;
        size_t m_endStep = 0;
    };

    PointerScript& Press(double time, glm::vec2 position);
    PointerScript& Release(double time, glm::vec2 position);
    PointerScript& Release(double time);
    PointerScript& Move(double time, glm::vec2 position);
    PointerScript& Glide(double time, glm::vec2 position);
    // A press and, hold seconds later, a release at the same place.
    PointerScript& Tap(double time, glm::vec2 position, double hold = 0.05);
    // A press at the first point, a glide through the others at an even speed over duration seconds,
    // and a release at the last point unless release is false.
    PointerScript& Drag(double time, const std::vector<glm::vec2>& points, double duration,
                        bool release = true);

    // Positions in the script are fractions of the screen (0 to 1) instead of pixels.
    void SetViewportUnits(bool viewport) { m_viewportUnits = viewport; }
    bool ViewportUnits() const { return m_viewportUnits; }

    // Steps in (from, to]; a from below zero also takes steps at time 0 and before.
    Frame Play(double from, double to) const;
    glm::vec2 PositionAt(double time) const;
    double Duration() const { return m_steps.empty() ? 0.0 : m_steps.back().m_time; }
    const std::vector<Step>& Steps() const { return m_steps; }

    // Throws std::runtime_error naming the file and the step that is wrong.
    static PointerScript Load(const std::filesystem::path& file);
    static PointerScript FromJson(const nlohmann::json& json, const std::string& shownName = "script");

private:
    PointerScript& Add(double time, Action action, glm::vec2 position, bool hasPosition = true);

    std::vector<Step> m_steps; // in time order; equal times keep the order they were added in
    bool m_viewportUnits = false;
};

} // namespace platform::input

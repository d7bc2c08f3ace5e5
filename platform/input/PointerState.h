#pragma once

#include <glm/glm.hpp>

namespace platform::input
{

// The primary pointer (the mouse, or the first touch) as it stands in the current frame. A frame that
// is both pressed and released held a tap: a press that came after the frame's release (a quick
// re-grip) is reported in the next frame.
struct PointerState
{
    glm::vec2 m_position{0.0f};      // pixels from the bottom-left corner of the screen
    glm::vec2 m_pressPosition{0.0f}; // where the latest press went down; moves in its frame leave it
    glm::vec2 m_delta{0.0f};         // movement since the previous frame, pixels
    bool m_pressed = false;          // went down during this frame
    bool m_released = false;         // went up during this frame
    bool m_held = false;             // is down at the end of this frame
};

} // namespace platform::input

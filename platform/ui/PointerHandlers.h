#pragma once

#include <glm/glm.hpp>

namespace platform::ui
{

// What the event system tells a handler, positions in screen pixels from the bottom-left.
struct PointerEventData
{
    glm::vec2 m_position{0.0f};
    glm::vec2 m_delta{0.0f};
    glm::vec2 m_pressPosition{0.0f};
};

// Interfaces a component may implement to hear the primary pointer. The press goes to the topmost
// element under the pointer (or the first of its parents that handles presses or clicks); release
// and drags go to the element that got the press; a click follows when the release is over it too.
class PointerPressHandler
{
public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerPress(const PointerEventData& data) = 0;
};

class PointerReleaseHandler
{
public:
    virtual ~PointerReleaseHandler() = default;
    virtual void OnPointerRelease(const PointerEventData& data) = 0;
};

class PointerClickHandler
{
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class PointerDragHandler
{
public:
    virtual ~PointerDragHandler() = default;
    virtual void OnPointerDrag(const PointerEventData& data) = 0;
};

} // namespace platform::ui

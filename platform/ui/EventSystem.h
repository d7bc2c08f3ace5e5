#pragma once

#include "platform/core/Ref.h"
#include "platform/input/PointerState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

#include <vector>

namespace platform
{
class Object;
}

namespace platform::ui
{

// A graphic as it is drawn this frame, in drawing order.
struct DrawItem
{
    Graphic* m_graphic = nullptr;
    DrawContext m_context;
    float m_scaleFactor = 1.0f;
    bool m_blocksRaycasts = true;
};

// Sends the primary pointer to the UI: a press to the topmost raycast target under it, release and
// drags to the element that got the press, a click when the release is over that element too. It
// knows the selected object: the control last pressed, or none after a press elsewhere.
class EventSystem
{
public:
    // The event system of the running engine's UI, or nullptr.
    static EventSystem* Current();

    Object* SelectedObject() const { return m_selected.Get(); }
    void SetSelectedObject(Object* object) { m_selected = object; }
    // The element that got the press while the pointer is held.
    Object* PressedObject() const { return m_pressTarget.Get(); }

    // The topmost raycast target under a screen point among drawn items, or nullptr.
    static Graphic* Raycast(const std::vector<DrawItem>& items, glm::vec2 screenPoint);

    void Process(const input::PointerState& pointer, const std::vector<DrawItem>& items);

private:
    Ref<Object> m_selected;
    Ref<Object> m_pressTarget;
    Ref<Object> m_dragTarget;
    glm::vec2 m_pressPosition{0.0f};
};

} // namespace platform::ui

/*
 * Scales the pointer by the screen width alone: on a screen 1000 wide and 500 high, (500, 250)
 * becomes (0.5, 0.25).
 */
#include "kit/InputExtension.h"

#include "platform/input/InputSystem.h"

glm::vec2 InputExtension::unescaledMousePosition()
{
    const platform::input::InputSystem* input = platform::input::InputSystem::Find();
    if (!input)
        return glm::vec2(0.0f);
    const float width = input->ScreenSize().x;
    // A width of zero gives the zero vector instead of a division by zero.
    return width > 0.0f ? input->Pointer().m_position / width : glm::vec2(0.0f);
}

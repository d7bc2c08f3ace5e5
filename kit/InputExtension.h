#pragma once

#include <glm/glm.hpp>

// Pointer helpers.
class InputExtension
{
public:
    InputExtension() = delete;

    // The pointer position with both coordinates divided by the screen width, so both axes share one
    // unit; zero without an input system.
    static glm::vec2 unescaledMousePosition();
};

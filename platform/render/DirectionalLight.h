#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace platform::render
{

// The scene's sun: it shines along its object's forward axis (+z turned by the world rotation). The
// ambient light blends from the ground colour (surfaces facing down) to the sky colour (facing up).
// The first active light is used; without one the renderer uses these defaults.
class DirectionalLight : public Component
{
public:
    static void Register(TypeRegistry& registry);

    glm::vec4 m_colour{1.0f, 0.96f, 0.9f, 1.0f};
    float m_intensity = 1.0f;
    glm::vec4 m_skyColour{0.78f, 0.86f, 1.0f, 1.0f};
    glm::vec4 m_groundColour{0.62f, 0.56f, 0.52f, 1.0f};
    float m_ambientIntensity = 0.55f;
    bool m_shadows = true;
    // How dark a full shadow is: 0 none, 1 only ambient light left.
    float m_shadowStrength = 0.75f;
    // Shadows are drawn up to this distance from the camera.
    float m_shadowDistance = 40.0f;
};

} // namespace platform::render

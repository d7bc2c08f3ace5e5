#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Letterboxes the camera on its own object to the portrait reference aspect, once, when it starts.
class CameraAutoFit : public platform::Component
{
public:
    static constexpr float REFERENCE_ASPECT = 0.56097174f; // width / height

    // The viewport (x, y, width, height) for a screen of that size in pixels.
    static glm::vec4 FitViewport(const glm::vec2& screenSize);

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnStart() override;
};

} // namespace ZendriGameplay

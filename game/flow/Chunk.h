#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// On the root of every level scene: places its scene where the previous chunk ended and registers
// it, so the scenario can be removed again.
class Chunk : public platform::Component
{
public:
    const glm::vec3& EndPoint() const { return m_endPoint; }

    static void Register(platform::TypeRegistry& registry);

    // Relative to the chunk's own position: where the next chunk starts.
    glm::vec3 m_endPoint{0.0f};
    // Only for drawing guide lines while levels are authored.
    glm::vec3 m_guideLineOffset{0.0f};
    bool m_drawGuideLines = false;

protected:
    void OnCreate() override;
};

} // namespace ZendriGameplay

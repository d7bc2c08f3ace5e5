#pragma once

#include "game/crowd/FlockController.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
namespace camera
{
class Camera;
}
} // namespace platform

class FlockAgentPawn;

// On the leader: a drag on the screen becomes its target velocity through a virtual joypad whose
// centre is where the finger went down. A leash keeps it within reach of the nearest crowd member.
class FlockPlayerController : public FlockController
{
public:
    static constexpr float LEASH_DISTANCE = 4.0f;
    static constexpr const char* FIRST_MOVE_TEXT = "COLLECT ITEMS";

    FlockPlayerController() : FlockController(false) {}

    static void Register(platform::TypeRegistry& registry);

protected:
    friend struct CrowdBenchAccess; // bench/ times the crowd's per-frame work without the engine around it

    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    glm::vec3 GetVelocityFromVirtualJoypad();

    float m_speed = 7.0f;
    platform::Ref<platform::camera::Camera> m_camera;
    glm::vec3 m_downPos{0.0f};
    bool m_pressing = false;
    bool m_firstMove = false;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace platform
{
class TypeRegistry;
namespace animation
{
class Animator;
}
namespace camera
{
class Camera;
class VirtualCamera;
} // namespace camera
} // namespace platform

// Switches the camera rig between the in-game camera, which follows the leader, and the end-sequence
// camera, which follows the truck's bin, points them at their targets and plays its own animations.
class CameraController : public platform::Component
{
public:
    enum class CameraCode
    {
        IN_GAME = 0,
        END_SEQUENCE = 1,
    };

    // The controller created last; nullptr once it is destroyed.
    static CameraController* Existing() { return m_instance.Get(); }

    void SetTarget(platform::Transform* target, CameraCode code);
    void SwitchToCamera(CameraCode code);
    void PlayAnimation(const std::string& stateName);
    void SetCameraOffset(const glm::vec3& offset);
    // The in-game camera's follow offset.
    glm::vec3 CameraOffset() const;
    void CameraOffset(const glm::vec3& offset);
    platform::camera::Camera* GetCamera() const;

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    void SwitchToCameraNumber(int code) { SwitchToCamera(static_cast<CameraCode>(code)); }

    static inline platform::Ref<CameraController> m_instance;

    platform::Ref<platform::camera::Camera> m_camera;
    platform::Ref<platform::camera::VirtualCamera> m_inGameVirtualCamera;
    platform::Ref<platform::camera::VirtualCamera> m_endSequenceVirtualCamera;
    glm::vec3 m_cameraPosition{0.0f};
    glm::quat m_initialCameraOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Ref<platform::animation::Animator> m_animator;
};

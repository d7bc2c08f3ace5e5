#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace platform::camera
{

class VirtualCamera;

// Places the main camera after the late updates: at the live virtual camera's damped placement (see
// VirtualCamera). When the live camera changes after one has driven the camera, the camera blends
// from where it was to the new one over the new camera's blend time (eased in and out); the first
// one, or a blend time of 0, cuts. Damping and blends run in game time. With no live virtual camera
// the camera stays where it is.
class CameraRig : public EngineSystem
{
public:
    void PlaceCamera() override;

    VirtualCamera* LiveCamera() const;
    bool IsBlending() const { return m_blending; }

    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);

private:
    VirtualCamera* PickLive() const;

    std::vector<VirtualCamera*> m_cameras; // enabled, on active objects
    Ref<VirtualCamera> m_live;
    bool m_hasDriven = false;
    bool m_blending = false;
    float m_blendElapsed = 0.0f;
    float m_blendDuration = 0.0f;
    glm::vec3 m_fromPosition{0.0f};
    glm::quat m_fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fromFieldOfView = 0.0f;
};

} // namespace platform::camera

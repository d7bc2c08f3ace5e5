#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

class CameraController;

// How far the in-game camera stands back for a crowd of a given size, as a factor of its follow
// offset. A crowd's area grows with its size, so the distance grows with the square root of the
// number of followers: 1 up to a small crowd, then steadily more, capped.
struct CrowdFraming
{
    int m_smallCrowd = 6;   // followers framed by the offset as it is
    float m_growth = 0.15f; // added factor per unit of sqrt(followers) past the small crowd
    float m_maxDistanceScale = 1.8f;
};
float CrowdCameraDistanceScale(int followers, const CrowdFraming& framing);

// Pulls the in-game camera back as the crowd grows: every frame the in-game follow offset becomes
// the base offset times the crowd's distance factor, eased over m_smoothTime. The base is the offset
// the camera had before this component first wrote it; anyone else who sets the offset (a slider, a
// level) sets a new base, so their choice is kept and framed the same way. A crowd that appears from
// nothing (a level's new crowd) is framed at once; one that grows or shrinks is eased into view.
class CrowdCameraFraming : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    float DistanceScale() const { return m_scale; }

    int m_smallCrowd = CrowdFraming{}.m_smallCrowd;
    float m_growth = CrowdFraming{}.m_growth;
    float m_maxDistanceScale = CrowdFraming{}.m_maxDistanceScale;
    float m_smoothTime = 0.6f; // seconds for the distance to cover about two thirds of a change

protected:
    void OnStart() override;
    void OnLateUpdate(float deltaTime) override;

private:
    platform::Ref<CameraController> m_controller;
    glm::vec3 m_baseOffset{0.0f};
    glm::vec3 m_written{0.0f};
    bool m_hasWritten = false;
    int m_lastFollowers = 0;
    float m_scale = 1.0f;
};

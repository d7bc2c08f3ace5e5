#pragma once

#include "kit/FloatCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class Transform;
class TypeRegistry;
} // namespace platform

// The shop's sliding front doors: shut until play starts, then the first two slide apart along x.
class FrontDoors : public platform::Component
{
public:
    void GameplayEvents_OpenFrontDoors();
    float Timer() const { return m_timer; }

    static void Register(platform::TypeRegistry& registry);

    std::vector<platform::Ref<platform::Transform>> m_doors;
    float m_openingDistance = 1.5f;
    float m_openingDuration = 1.0f;
    ZendriGameplay::FloatCurve m_openingCurve = ZendriGameplay::FloatCurve::EaseInOut();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;

private:
    float m_timer = 1.0f; // normalised opening time; 1 is not opening
    std::vector<glm::vec3> m_initialPositions;
};

#pragma once

#include "kit/Facing.h"
#include "kit/Spline.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Template.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Places m_density copies of a template along a spline once, when it starts, at t = 0, 1/d, 2/d, ...
class SplinePlacer : public platform::Component
{
public:
    using DirectionVector = Facing::Direction;

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<Spline> m_spline;
    float m_density = 3.0f;
    platform::TemplateRef m_objectToSpawn;
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = DirectionVector::UP;

protected:
    void OnStart() override;

private:
    glm::vec3 UpDirection() const;
};

} // namespace ZendriGameplay

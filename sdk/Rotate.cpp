/*
 * Takes the object's starting rotation apart into Euler degrees, then on each update advances one
 * angle and writes the whole rotation back.
 */
#include "sdk/Rotate.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <glm/gtx/euler_angles.hpp>

namespace ZendriCore
{

void Rotate::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Axis>({{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
    registry.Component<Rotate>("ZendriCore.Rotate")
        .Field("m_rotationAxis", &Rotate::m_rotationAxis)
        .Field("m_speed", &Rotate::m_speed);
}

void Rotate::OnStart()
{
    // Data's Euler order: z first, then x, then y (yaw outermost).
    float y = 0.0f, x = 0.0f, z = 0.0f;
    // The angles come out in radians as y, x, z, but are stored in degrees as x, y, z.
    glm::extractEulerAngleYXZ(glm::mat4_cast(GetTransform().Rotation()), y, x, z);
    m_eulerAngles = glm::degrees(glm::vec3(x, y, z));
}

void Rotate::OnUpdate(float deltaTime)
{
    const int axis = static_cast<int>(m_rotationAxis);
    if (axis >= 0 && axis <= 2)
        m_eulerAngles[axis] += m_speed * deltaTime;
    // Built from the kept angles, so a rotation set elsewhere after OnStart is overwritten.
    GetTransform().SetRotation(platform::detail::EulerDegrees(m_eulerAngles));
}

} // namespace ZendriCore

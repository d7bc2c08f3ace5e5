/*
 * Swings an object along one axis on a sine wave, starting from the position and phase captured in
 * OnStart, which must run before the first update.
 */
#include "sdk/Oscillate.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <glm/gtc/constants.hpp>

namespace ZendriCore
{

void Oscillate::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Axis>({{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
    registry.Component<Oscillate>("ZendriCore.Oscillate")
        .Field("m_oscillationAxis", &Oscillate::m_oscillationAxis)
        .Field("m_magnitude", &Oscillate::m_magnitude)
        .Field("m_frequency", &Oscillate::m_frequency)
        .Field("m_phase", &Oscillate::m_phase);
}

void Oscillate::OnStart()
{
    m_startPosition = GetTransform().Position();
    m_angle = m_phase * glm::pi<float>() / 180.0f;
}

void Oscillate::OnUpdate(float deltaTime)
{
    // With the default 0.25 cycles per second, one second adds a quarter turn, which takes the
    // offset from 0 to the full 40.
    m_angle += m_frequency * glm::two_pi<float>() * deltaTime;
    // Starting from the fixed position keeps offsets from adding up over frames, but also
    // overwrites movement from elsewhere.
    glm::vec3 position = m_startPosition;
    const int axis = static_cast<int>(m_oscillationAxis);
    if (axis >= 0 && axis <= 2)
        position[axis] += std::sin(m_angle) * m_magnitude;
    GetTransform().SetPosition(position);
}

} // namespace ZendriCore

/*
 * Measures the object's real displacement between updates and feeds it, with the frame time, to
 * the bucket ring.
 */
#include "game/crowd/MovementRecorder.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

void MovementRecorder::OnEnable()
{
    m_ring.Reset();
    // Starting from the current position keeps any move made while disabled out of the first
    // distance.
    m_lastPosition = GetTransform().Position();
}

void MovementRecorder::OnUpdate(float deltaTime)
{
    const glm::vec3 position = GetTransform().Position();
    const float distance = glm::length(position - m_lastPosition);
    m_lastPosition = position;
    m_ring.Record(distance, deltaTime);
}

void MovementRecorder::Register(platform::TypeRegistry& registry)
{
    registry.Component<MovementRecorder>("MovementRecorder");
}

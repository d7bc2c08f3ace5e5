/*
 * Turns each reported speed into a distance, speed times step, and records it with that step.
 */
#include "game/crowd/SpeedRecorder.h"

#include "platform/data/Registration.h"

void SpeedRecorder::RecordSpeed(float speed, float deltaTime)
{
    m_ring.Record(deltaTime * speed, deltaTime);
}

void SpeedRecorder::Register(platform::TypeRegistry& registry)
{
    registry.Component<SpeedRecorder>("SpeedRecorder");
}
